// The two ways the player gives up: fatalError for start-up failures (caption
// "Exiting Demo (Failure)", exit code 1) and scriptFatalError for content the demo needs and
// cannot load (caption "Quill", exit code -1).  Both show a message box (standard error only
// when there is no display) and never return.
#pragma once

[[noreturn]] void fatalError(const char* message);
[[noreturn]] void scriptFatalError(const char* message);
