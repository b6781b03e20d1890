// The one message for script calls refused because of a bad stage, light index or an empty pop:
// "WARNING <function> - <problem>\n" on standard output.  The call itself has no effect.
#pragma once

void reportRejectedCall(const char* function, const char* problem, int value);
void reportRejectedCall(const char* function, const char* problem);
