#pragma once

#include <string>
#include <vector>

namespace lindenmoor {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning };
enum class MessageAnswer { Ok, Yes, No };

struct MessageBoxRequest {
    std::string text; // lines end with CR, LF or CR LF
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

struct InputBoxRequest {
    std::string prompt;
    std::string title;
    std::string defaultAnswer;
};

// filter alternates descriptions and patterns, each ended by '|' (the last one may be open):
// "Word Documents (*.do*)|*.do*|All Files (*.*)|*.*". The first pair is active at the start.
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::string startFolder = {}; // empty: wherever the desktop starts
};

// A report of many items that each failed for a reason of its own: what happened, said once,
// then one row per item, then where it happened. The desktop shows it in a box that fits the
// screen, its rows scrolling, with a button that copies them.
struct ListReportRequest {
    struct Row {
        std::string name; // as shown: the path within the folder the heading names
        std::string reason;
        std::string fullName; // what a copy of the row says
    };
    std::string title;
    std::string heading;
    std::vector<Row> rows;
    std::string footer; // lines end with CR, LF or CR LF
};

struct SettingKey {
    std::string application;
    std::string section;
    std::string key;
};

// Everything the program asks of the desktop. Windows and commands reach the desktop only
// through this, so that every handler runs headless against a scripted double.
// Texts are UTF-8; a cancelled dialog answers with an empty text or list.
class Platform {
public:
    virtual ~Platform() = default;

    virtual MessageAnswer messageBox(const MessageBoxRequest& request) = 0;
    // Shows the report and returns when the user has closed it.
    virtual void listReport(const ListReportRequest& request) = 0;
    virtual std::string inputBox(const InputBoxRequest& request) = 0;

    // The chosen files' full paths, in the dialog's order.
    virtual std::vector<std::string> openFileNames(const FileDialogRequest& request) = 0;
    virtual std::string saveFileName(const FileDialogRequest& request) = 0;
    virtual std::string browseFolder(const std::string& title, const std::string& startFolder) = 0;

    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;

    virtual std::string readSetting(const SettingKey& key, const std::string& fallback) = 0;
    virtual void writeSetting(const SettingKey& key, const std::string& value) = 0;

    // Opens a folder in the file browser or an address in the web browser; does not wait.
    virtual void openWithShell(const std::string& target) = 0;

    // Lets pending window events run once, then returns.
    virtual void processEvents() = 0;

    // Ends the program at once; commands waiting in processEvents() never resume.
    virtual void endProgram() = 0;
};

} // namespace lindenmoor
