// The two ways the player gives up: fatalError for start-up failures (caption
// "Exiting Demo (Failure)", exit code 1) and scriptFatalError for content the demo needs and
// cannot load (caption "Quill", exit code -1).  Both show a message box (standard error only
// when there is no display) and never return, except that scriptFatalError returns while
// scriptErrorsAreFatal is false (the authoring mode, `quill --dev`): the message then goes
// out as a diagnostic and the caller plays on without what it could not load.
#pragma once

[[noreturn]] void fatalError(const char* message);
void scriptFatalError(const char* message);

extern bool scriptErrorsAreFatal;
