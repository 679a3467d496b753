/*
 * Builds the program's message boxes and sends each through Platform::messageBox with the buttons,
 * icon, title and default answer its kind needs.
 */
#include "common/messages.h"

#include "common/app_identity.h"

namespace lindenmoor {

namespace {
const std::string kApplicationTitle{identity::kApplicationTitle};
}

void showMessage(Platform& platform, std::string text)
{
    platform.messageBox({std::move(text), kApplicationTitle, MessageButtons::Ok, MessageIcon::None,
        MessageAnswer::Ok});
}

bool askYesNo(Platform& platform, std::string text)
{
    const MessageAnswer answer = platform.messageBox({std::move(text), kApplicationTitle,
        MessageButtons::YesNo, MessageIcon::None, MessageAnswer::Yes});
    return answer == MessageAnswer::Yes;
}

void showErrorReport(Platform& platform, std::string text)
{
    platform.messageBox({std::move(text), "Application Error", MessageButtons::Ok,
        MessageIcon::Warning, MessageAnswer::Ok});
}

StepReport::Show reportThrough(Platform& platform)
{
    // The lambda keeps a reference to platform, so the platform must outlive every call of the
    // returned function.
    return [&platform](const StepFailure& failure) { showErrorReport(platform, failure.text()); };
}

} // namespace lindenmoor
