#pragma once

#include "common/platform.h"

#include <QString>

namespace lindenmoor {

// The desktop as Qt offers it: message and input boxes, file dialogs, the clipboard, the
// per-user settings store and the shell. Dialogs open over the active window.
class QtPlatform final : public Platform {
public:
    MessageAnswer messageBox(const MessageBoxRequest& request) override;
    void listReport(const ListReportRequest& request) override;
    std::string inputBox(const InputBoxRequest& request) override;
    std::vector<std::string> openFileNames(const FileDialogRequest& request) override;
    std::string saveFileName(const FileDialogRequest& request) override;
    std::string browseFolder(const std::string& title, const std::string& startFolder) override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& text) override;
    std::string readSetting(const SettingKey& key, const std::string& fallback) override;
    void writeSetting(const SettingKey& key, const std::string& value) override;
    void openWithShell(const std::string& target) override;
    void processEvents() override;
    void endProgram() override;
};

// The Qt form of a dialog filter: "Word Documents (*.do*);;All Files (*)". A pattern that asks
// for every file ("*.*") becomes "*", which also shows files without an extension.
QString qtFileFilter(const std::string& filter);

// Message texts end their lines with CR, LF or CR LF; a Qt label wants LF.
QString displayText(const std::string& text);

} // namespace lindenmoor
