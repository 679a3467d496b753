/*
 * Puts the provider's answers about the word processor before the user: a warning when it cannot
 * start, and a yes/no question when it is already running.
 */
#include "word/word_reader.h"

#include "common/messages.h"
#include "word/document_text_provider.h"

namespace lindenmoor {

WordReader::WordReader(Platform& platform, DocumentTextProvider& provider)
    : m_platform(platform)
    , m_provider(provider)
{
}

void WordReader::CheckWordInstalled()
{
    bool available = false;
    try {
        // When canStart throws, it counts the same as false, so the user sees the one warning
        // instead of an exception.
        available = m_provider.canStart();
    } catch (const std::exception&) {
        available = false; // this check never reports; the message below says it all
    }
    if (!available)
        showMessage(m_platform,
            "Word is not installed on this computer. You need to have it "
            "installed to use this software.");
}

bool WordReader::WordIsRunning()
{
    try {
        return m_provider.isRunning();
    } catch (const std::exception&) {
        return false;
    }
}

bool WordReader::AskCancelForRunningWord()
{
    if (!WordIsRunning())
        return false;
    // Answering no to proceeding returns true, telling the caller to stop. When the word processor
    // is not running, no one is asked.
    return !askYesNo(m_platform,
        "Word may be open. It is recommended that you close Word first. Use "
        "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
        "Would you like to proceed anyway?");
}

} // namespace lindenmoor
