#pragma once

#include <string>

namespace lindenmoor {

class DocumentTextProvider;
class Platform;

// The questions about the program's access to document text that a window asks before it
// reads: whether text can be had at all, and whether a word processor is in the way. Runs read
// the documents themselves (DocumentTexts).
class WordReader {
public:
    WordReader(Platform& platform, DocumentTextProvider& provider);

    // Warns when no document text can be had on this machine.
    void CheckWordInstalled();
    // True when the word processor the provider drives is already running; never reports.
    bool WordIsRunning();
    // Asks whether to go on when the word processor is running; true means stop.
    bool AskCancelForRunningWord();
    DocumentTextProvider& provider() noexcept { return m_provider; }

private:
    Platform& m_platform;
    DocumentTextProvider& m_provider;
};

} // namespace lindenmoor
