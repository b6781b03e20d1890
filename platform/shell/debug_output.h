// Debugger output, standing in for OutputDebugStringA/W: the text goes to standard error
// unchanged (no newline added), so script log lines appear where diagnostics are read.
#pragma once

namespace shell {

void OutputDebugStringA(const char* text);
void OutputDebugStringW(const wchar_t* text);

}  // namespace shell

using shell::OutputDebugStringA;
using shell::OutputDebugStringW;
