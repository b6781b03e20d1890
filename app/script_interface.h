// The whole script interface a scriplet sees, as one ordered list of registration routines
// (script/registration.h says how the list is ordered and how a part adds its routine).  The
// player's ScriptManager is built with scriptInterface(); a test that needs only the first
// few routines takes scriptInterfaceThrough(name).
#pragma once

#include <span>

#include "script/registration.h"

// The whole script interface, in registration order.
std::span<const ScriptRegistration> scriptInterface();

// The full list up to and including the routine called `lastName`; the whole list when no
// routine has that name.
std::span<const ScriptRegistration> scriptInterfaceThrough(const char* lastName);
