// The script `string` type: a byte string whose host object is a std::string, its literals,
// operators, comparisons (bytes as unsigned, a proper prefix first), `length`, `letter` and
// the conversions from double, int, uint and `bits` numbers.
//
// `bits` (the script language's old bit-field integer) is registered as a name for `uint64`,
// so scripts that declare `bits` variables compile and a `bits` value still turns into
// hexadecimal text; the hexadecimal text is that of the value's low 32 bits, the width the
// type had.
//
// registerStringType runs first on every engine; it also allows `&inout` references to value
// types, which the script interface uses for strings that natives change in place.
#pragma once

#include <string>

class asIScriptEngine;

void registerStringType(asIScriptEngine* engine);

// The one process-wide string `letter` returns a reference to: the character of `text` at
// `index`, or empty when the index lies outside the text.
std::string& letterOf(const std::string& text, int index);
