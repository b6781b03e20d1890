// The texts scripts get when a number meets a string: general notation with six significant
// digits for doubles, decimal for int and uint, lower-case hexadecimal for `bits`.
#pragma once

#include <cstdint>
#include <string>

std::string textOfDouble(double value);       // 1.5 -> "1.5", 1234567 -> "1.23457e+06"
std::string textOfInt(int32_t value);         // signed decimal
std::string textOfUint(uint32_t value);       // unsigned decimal
std::string textOfBits(uint32_t value);       // 255 -> "ff"
