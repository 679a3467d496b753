/*
 * Keeps, for each dialog, the folder last chosen in it as one string setting under the
 * application's settings section. Reading and writing both swallow settings-store exceptions, so a
 * broken store only means that a dialog starts without a remembered folder.
 */
#include "app/dialog_folders.h"

#include "common/app_identity.h"
#include "common/platform.h"

namespace lindenmoor {

namespace {

// Each dialog has its own setting name, so the four dialogs never share a remembered folder.
SettingKey keyOf(DialogFolder dialog)
{
    const char* name = "";
    switch (dialog) {
    case DialogFolder::AddFiles:
        name = "AddFilesFolder";
        break;
    case DialogFolder::ScanFolder:
        name = "ScanFolder";
        break;
    case DialogFolder::SaveResults:
        name = "SaveFolder";
        break;
    case DialogFolder::ExportResults:
        name = "ExportFolder";
        break;
    }
    return {
        std::string(identity::kSettingsApplication), std::string(identity::kSettingsSection), name};
}

} // namespace

std::string lastDialogFolder(Platform& platform, DialogFolder dialog)
{
    try {
        return platform.readSetting(keyOf(dialog), "");
    } catch (const std::exception&) {
        return {}; // a dialog that starts elsewhere is no failure
    }
}

void rememberDialogFolder(
    Platform& platform, DialogFolder dialog, const std::string& chosen, bool isFolder)
{
    if (chosen.empty())
        return;
    std::string folder = chosen;
    if (!isFolder) {
        const std::size_t separator = folder.find_last_of('/');
        if (separator == std::string::npos)
            return;
        // Cuts the file name off. A file straight under the root, such as /a.doc with its
        // separator at 0, keeps "/" instead of becoming empty.
        folder.erase(separator == 0 ? 1 : separator);
    }
    try {
        platform.writeSetting(keyOf(dialog), folder);
    } catch (const std::exception&) {
    }
}

} // namespace lindenmoor
