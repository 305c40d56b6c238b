// labelplu designer: the start of labelplu-designer.
//
//   labelplu-designer [TEMPLATE.lb3]
//   labelplu-designer --help | --version
//
// Threads: the main thread.
#ifndef LABELPLU_DESIGNER_APP_DESIGNERMAIN_H
#define LABELPLU_DESIGNER_APP_DESIGNERMAIN_H

#include <functional>
#include <optional>
#include <string>

namespace labelplu::designer {

// Reads an environment variable: its value, or null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// Why the designer cannot show a window in this environment (a text for
// standard error), or nullopt when it can: a display is there when any of
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM is set and not empty.
// Asked before any application object is made, so that a run without a
// display ends at once instead of aborting inside Qt or waiting.
std::optional<std::string> MissingDisplayReason(const EnvironmentReader& environment);

// The whole program: --help and --version on standard output (exit 0); a
// wrong command line (exit 2); no display (MissingDisplayReason on
// standard error, exit 2); else the main window with the template given,
// if any, until it closes (exit 0).
int DesignerMain(int argc, char** argv);

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_DESIGNERMAIN_H
