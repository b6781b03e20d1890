// The script engine's memory, counted against a budget: a demo is content from strangers, and a
// script that builds without end must not take the machine's memory.  Every allocation of the
// engine (script objects, the call stacks of contexts, compiled code) goes through these hooks.
// When the count passes the budget, the running script call is aborted; scriptMemoryExceeded()
// then tells the host, which names the call (see script_calls.cpp).  The player goes on.
//
// installScriptMemoryHooks() runs once, before the first engine is created (ScriptManager does
// it); the budget may be changed at any time (`quill --script-memory MiB`).
#pragma once

#include <cstddef>

inline constexpr size_t kDefaultScriptMemoryBudget = size_t{1} << 30;  // 1 GiB

void installScriptMemoryHooks();
void setScriptMemoryBudget(size_t bytes);
size_t scriptMemoryBudget();
size_t scriptMemoryInUse();

// True once after the budget was passed inside a script call (the flag clears on reading).
bool scriptMemoryExceeded();
