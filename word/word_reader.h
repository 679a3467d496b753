#pragma once

#include <string>

namespace lindenmoor {

class DocumentTextProvider;
class Platform;

// The program's access to document text: whether it can be had at all, whether a word
// processor is in the way, and the text of one document.
class WordReader {
public:
    WordReader(Platform& platform, DocumentTextProvider& provider);

    // Warns when no document text can be had on this machine.
    void CheckWordInstalled();
    // True when the word processor the provider drives is already running; never reports.
    bool WordIsRunning();
    // Asks whether to go on when the word processor is running; true means stop.
    bool AskCancelForRunningWord();
    // The document's text; when it cannot be read, reports why and returns empty text.
    std::string ReturnDocumentString(const std::string& path);

    // The report ReturnDocumentString gives for a document that could not be read.
    void reportUnreadable(const std::string& path, const std::string& description);

    DocumentTextProvider& provider() noexcept { return m_provider; }

private:
    Platform& m_platform;
    DocumentTextProvider& m_provider;
};

} // namespace lindenmoor
