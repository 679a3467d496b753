/*
 * Stands in for the desktop Platform in tests. Each call first goes through enter, which records
 * its name and may throw a failure set up by failNext; then the request is stored and an answer is
 * taken from the matching queue. Settings live in a map keyed by application, section and key
 * joined with slashes, and the clipboard is a plain string. errorReports and plainMessages split
 * the recorded message boxes by their title.
 */
#include "tests/support/fake_platform.h"

#include "common/error.h"

#include <stdexcept>

namespace lindenmoor {

namespace {

// Queued answers are handed out front first. An empty queue throws std::logic_error, not an Error,
// and the message names the kind of call that had no answer.
template <class Queue> typename Queue::value_type take(Queue& answers, const char* call)
{
    if (answers.empty())
        throw std::logic_error(std::string("FakePlatform: no answer queued for ") + call);
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// For example, application "App", section "Main" and key "Width" give "App/Main/Width".
std::string settingName(const SettingKey& key)
{
    return key.application + "/" + key.section + "/" + key.key;
}

} // namespace

// Only one failure is kept per call name, so a second failNext for the same name replaces the
// first.
void FakePlatform::failNext(std::string call, std::string what)
{
    m_failures[std::move(call)] = std::move(what);
}

void FakePlatform::enter(const char* call)
{
    // The name is recorded before any failure, so failed calls still show in calls. The failure is
    // erased before throwing, so only the next call fails, and what is copied first because
    // erasing invalidates the iterator.
    calls.emplace_back(call);
    const auto failure = m_failures.find(call);
    if (failure == m_failures.end())
        return;
    const std::string what = failure->second;
    m_failures.erase(failure);
    throw Error(what);
}

std::vector<std::string> FakePlatform::errorReports() const
{
    std::vector<std::string> texts;
    for (const MessageBoxRequest& message : messages)
        if (message.title == "Application Error")
            texts.push_back(message.text);
    return texts;
}

std::vector<std::string> FakePlatform::plainMessages() const
{
    std::vector<std::string> texts;
    for (const MessageBoxRequest& message : messages)
        if (message.title != "Application Error")
            texts.push_back(message.text);
    return texts;
}

void FakePlatform::listReport(const ListReportRequest& request)
{
    enter("listReport");
    listReports.push_back(request);
}

MessageAnswer FakePlatform::messageBox(const MessageBoxRequest& request)
{
    enter("messageBox");
    messages.push_back(request);
    // OK boxes answer at once and take nothing from questionAnswers.
    if (request.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return take(questionAnswers, "a question");
}

std::string FakePlatform::inputBox(const InputBoxRequest& request)
{
    enter("inputBox");
    inputs.push_back(request);
    return take(inputAnswers, "an input box");
}

std::vector<std::string> FakePlatform::openFileNames(const FileDialogRequest& request)
{
    enter("openFileNames");
    openDialogs.push_back(request);
    return take(openAnswers, "an open dialog");
}

std::string FakePlatform::saveFileName(const FileDialogRequest& request)
{
    enter("saveFileName");
    saveDialogs.push_back(request);
    return take(saveAnswers, "a save dialog");
}

std::string FakePlatform::browseFolder(const std::string& title, const std::string& startFolder)
{
    // The start folder is recorded before enter, so it is kept even when the call is made to fail;
    // the title is not.
    folderStarts.push_back(startFolder);
    enter("browseFolder");
    folderTitles.push_back(title);
    return take(folderAnswers, "a folder browser");
}

std::string FakePlatform::clipboardText()
{
    enter("clipboardText");
    return clipboard;
}

void FakePlatform::setClipboardText(const std::string& text)
{
    enter("setClipboardText");
    clipboard = text;
}

std::string FakePlatform::readSetting(const SettingKey& key, const std::string& fallback)
{
    enter("readSetting");
    const auto found = settings.find(settingName(key));
    return found == settings.end() ? fallback : found->second;
}

void FakePlatform::writeSetting(const SettingKey& key, const std::string& value)
{
    enter("writeSetting");
    settings[settingName(key)] = value;
}

void FakePlatform::openWithShell(const std::string& target)
{
    enter("openWithShell");
    shellTargets.push_back(target);
}

void FakePlatform::processEvents()
{
    enter("processEvents");
    if (onProcessEvents)
        onProcessEvents();
}

void FakePlatform::endProgram()
{
    enter("endProgram");
    programEnded = true;
}

} // namespace lindenmoor
