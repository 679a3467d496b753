#pragma once

#include "common/platform.h"
#include "common/step_report.h"

#include <string>

namespace lindenmoor {

// A plain message: OK, no icon, the application title.
void showMessage(Platform& platform, std::string text);

// A question with Yes (the default) and No; true when the answer is Yes.
bool askYesNo(Platform& platform, std::string text);

// The error report's box: warning icon, OK, title "Application Error".
void showErrorReport(Platform& platform, std::string text);

// Shows a StepReport's reports through the platform.
StepReport::Show reportThrough(Platform& platform);

} // namespace lindenmoor
