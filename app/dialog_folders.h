#pragma once

#include <string>

namespace lindenmoor {

class Platform;

// The dialogs that remember where the user was: each starts in the folder last used with
// it, kept in the settings store across sessions.
enum class DialogFolder { AddFiles, ScanFolder, SaveResults, ExportResults };

// The folder the dialog last took a choice from; empty the first time.
std::string lastDialogFolder(Platform& platform, DialogFolder dialog);

// Remembers the folder of chosen (a file, or with isFolder a folder) for the dialog. Nothing
// is remembered for an empty choice, and a settings store that cannot be written is passed
// over: the next dialog starts elsewhere, nothing more.
void rememberDialogFolder(
    Platform& platform, DialogFolder dialog, const std::string& chosen, bool isFolder = false);

} // namespace lindenmoor
