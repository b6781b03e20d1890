// The player window's opaque handle, standing in for the original's HWND: the graphics
// device takes it as its focus window.  Only platform/shell/ knows what is behind it.
#pragma once

namespace shell {
struct Window;
}

using HWND = shell::Window*;
