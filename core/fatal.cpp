/*
 * Two exits for unrecoverable failures: fatalError always shows a box and exits with 1, while
 * scriptFatalError exits with -1 only while scriptErrorsAreFatal holds and otherwise reports a
 * diagnostic and returns.
 */
#include "core/fatal.h"

#include <cstdlib>

#include "core/diagnostics.h"
#include "platform/shell/message_box.h"

void fatalError(const char* message) {
  shell::showMessageBox(message, "Exiting Demo (Failure)", shell::MB_ICONEXCLAMATION);
  std::exit(1);
}

bool scriptErrorsAreFatal = true;

void scriptFatalError(const char* message) {
  if (!scriptErrorsAreFatal) {
    Diagnostic diagnostic;
    diagnostic.text = message;
    reportDiagnostic(diagnostic);
    return;
  }
  shell::showMessageBox(message, "Quill", shell::MB_ICONEXCLAMATION | shell::MB_SYSTEMMODAL);
  std::exit(-1);
}
