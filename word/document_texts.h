#pragma once

#include "word/document_text.h"
#include "word/layout/document_lines.h"
#include "word/text_parts.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lindenmoor {

class DocumentTextProvider;
class RunObserver;

// One document as read: its text (or its laid-out lines), or why it could not be read.
struct DocumentRead : DocumentText {
    std::string failure; // empty when the document was read

    bool read() const noexcept { return failure.empty(); }
};

// Hands out the texts of a run's documents in list order while worker threads read the next
// few ahead, so a run gives exactly what reading one document at a time gives, only sooner.
class DocumentTexts {
public:
    // What is taken of each document: its text, or the lines it is laid out into.
    enum class Content { Text, Lines };

    // jobs of 1, or a provider that cannot read concurrently, reads each document on demand.
    // Texts hold the parts asked for; lines are the main text's alone.
    DocumentTexts(std::vector<std::string> paths, DocumentTextProvider& provider, unsigned jobs,
        Content content = Content::Text, TextParts parts = {}, std::size_t lineLimit = kEveryLine);
    // Waits for the workers to finish the documents they are reading.
    ~DocumentTexts();
    DocumentTexts(const DocumentTexts&) = delete;
    DocumentTexts& operator=(const DocumentTexts&) = delete;

    std::size_t count() const noexcept { return m_paths.size(); }
    const std::string& path(std::size_t index) const { return m_paths.at(index); }

    // Document index, read or not. Indexes must be taken in ascending order. While it waits
    // for the document, observer (when given) is offered a chance to yield now and then.
    DocumentRead take(std::size_t index, RunObserver* observer = nullptr);

    // The number of threads the machine runs at once; at least 1.
    static unsigned hardwareJobs() noexcept;

private:
    struct Slot {
        DocumentRead document;
        bool ready = false;
    };

    void work();
    DocumentRead read(std::size_t index) noexcept;

    std::vector<std::string> m_paths;
    DocumentTextProvider& m_provider;
    Content m_content;
    TextParts m_parts;
    std::size_t m_lineLimit;
    std::size_t m_window; // how many documents may be read ahead of the one taken

    bool mayReadMore() const noexcept;

    // Each side wakes the other only when it waits, so that documents pass without a thread
    // switch for each.
    std::mutex m_mutex;
    std::condition_variable m_documentReady; // the taker waits for the document it takes
    std::condition_variable m_roomAhead; // workers wait for the window to move on
    std::vector<Slot> m_slots;
    std::size_t m_nextToRead = 0;
    std::size_t m_nextToTake = 0;
    std::size_t m_waitingBytes = 0; // texts read and not yet taken
    std::size_t m_takerWaitsFor = kNobody;
    std::size_t m_workersWaiting = 0;
    bool m_stopping = false;
    static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);
    std::vector<std::thread> m_workers;
};

} // namespace lindenmoor
