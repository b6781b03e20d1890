// Runs a prepared script context with a time budget: a call that runs longer than the budget is
// aborted, and one line naming the scriplet and the function goes to standard error.  Scripts
// that never return would otherwise freeze the player for ever.
#pragma once

#include <chrono>
#include <string>

class asIScriptContext;

// Execute()s `context` and returns its result.  A prepared function that runs straight through
// and calls nothing cannot outrun the budget, so it runs unwatched.
int executeWithWatchdog(asIScriptContext* context, std::chrono::milliseconds budget,
                        const std::string& scripletName, const char* functionName);
