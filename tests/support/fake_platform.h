#pragma once

#include "common/platform.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lindenmoor {

// A scripted desktop for headless tests. Each call is recorded; dialogs and questions take
// their answers from the queues, in order. A dialog or question with no answer queued throws,
// so a test that forgot one sees an error report instead of hanging.
class FakePlatform final : public Platform {
public:
    // Answers.
    std::deque<MessageAnswer> questionAnswers; // for Yes/No boxes; OK boxes need none
    std::deque<std::string> inputAnswers;
    std::deque<std::vector<std::string>> openAnswers;
    std::deque<std::string> saveAnswers;
    std::deque<std::string> folderAnswers;
    std::map<std::string, std::string> settings; // "application/section/key" -> value
    std::string clipboard;

    // What was asked, in order.
    std::vector<MessageBoxRequest> messages;
    std::vector<ListReportRequest> listReports;
    std::vector<InputBoxRequest> inputs;
    std::vector<FileDialogRequest> openDialogs;
    std::vector<FileDialogRequest> saveDialogs;
    std::vector<std::string> folderTitles;
    std::vector<std::string> folderStarts; // where each folder browser started
    std::vector<std::string> shellTargets;
    std::vector<std::string> calls; // every call's name, in order
    bool programEnded = false;
    std::function<void()> onProcessEvents; // runs at each processEvents(), to look in mid-run

    // The next call named call ("openFileNames", "messageBox", ...) throws Error(what).
    void failNext(std::string call, std::string what);

    // The texts of the error reports shown, in order.
    std::vector<std::string> errorReports() const;
    // The texts of the other message boxes, in order.
    std::vector<std::string> plainMessages() const;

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

private:
    void enter(const char* call);

    std::map<std::string, std::string> m_failures;
};

} // namespace lindenmoor
