#pragma once

#include "common/memory_ceiling.h"
#include "word/document_lines.h"
#include "word/model/document_text.h"
#include "word/shared/text_parts.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lindenmoor {

class DocumentTextProvider;
class RunObserver;

// One document as read: its text (or its laid-out lines), or why it could not be read.
struct DocumentRead : DocumentText {
    std::string failure; // empty when the document was read
    MemoryHold memory; // the text's share of the run's memory ceiling, while it lives

    bool read() const noexcept { return failure.empty(); }
};

// Hands out the texts of a run's documents in list order while worker threads read the next
// few ahead, so a run gives exactly what reading one document at a time gives, only sooner.
//
// Every read draws its memory from one ceiling, whatever number of workers there are. A read
// that finds no room under it, or no memory at all, while other reads or texts read ahead
// hold some, is given up and done again once the taker waits for it, on its own: texts read
// ahead of it are let go (and read again after it), and no other read runs meanwhile. Only a
// read on its own can fail for want of memory, so what every document gives does not depend
// on the number of workers or on what was read beside it.
class DocumentTexts {
public:
    // What is taken of each document: its text, or the lines it is laid out into.
    enum class Content { Text, Lines };

    // jobs of 1, or a provider that cannot read concurrently, reads each document on demand.
    // Texts hold the parts asked for; lines are the main text's alone. ceiling: the run's;
    // nullptr for one of this machine's size. When worker threads cannot be started, the
    // documents are read by those that could be, or else on demand.
    DocumentTexts(std::vector<std::string> paths, DocumentTextProvider& provider, unsigned jobs,
        Content content = Content::Text, TextParts parts = {}, std::size_t lineLimit = kEveryLine,
        MemoryCeiling* ceiling = nullptr);
    // Waits for the workers to finish the documents they are reading.
    ~DocumentTexts();
    DocumentTexts(const DocumentTexts&) = delete;
    DocumentTexts& operator=(const DocumentTexts&) = delete;

    std::size_t count() const noexcept { return m_paths.size(); }
    const std::string& path(std::size_t index) const { return m_paths.at(index); }

    // Document index, read or not. Indexes must be taken in ascending order. While it waits
    // for the document, observer (when given) is offered a chance to yield now and then.
    DocumentRead take(std::size_t index, RunObserver* observer = nullptr);

    // The worker threads reading ahead; fewer than asked for when some could not be started.
    std::size_t workers() const noexcept { return m_workers.size(); }
    // Why worker threads asked for could not be started; empty when every one was.
    const std::string& workerFailure() const noexcept { return m_workerFailure; }

    // The number of threads the machine runs at once; at least 1.
    static unsigned hardwareJobs() noexcept;

private:
    enum class SlotState { Unread, Ready, ReadAlone };
    struct Slot {
        DocumentRead document;
        SlotState state = SlotState::Unread;
    };

    void work();
    // Reads document index; nullopt when it was given up for want of room beside other reads.
    std::optional<DocumentRead> read(std::size_t index, bool alone) noexcept;
    bool mayReadMore() const noexcept;
    bool mayReadAlone() const noexcept;
    // Lets the texts read ahead of the one read alone go, to be read again after it.
    void dropReadAhead(std::size_t after) noexcept;

    std::vector<std::string> m_paths;
    DocumentTextProvider& m_provider;
    Content m_content;
    TextParts m_parts;
    std::size_t m_lineLimit;
    std::optional<MemoryCeiling> m_ownCeiling;
    MemoryCeiling& m_ceiling;
    std::size_t m_window = 0; // how many documents may be read ahead of the one taken

    // Each side wakes the other only when it waits, so that documents pass without a thread
    // switch for each.
    std::mutex m_mutex;
    std::condition_variable m_documentReady; // the taker waits for the document it takes
    std::condition_variable m_roomAhead; // workers wait for the window to move on
    std::vector<Slot> m_slots;
    std::size_t m_nextToRead = 0;
    std::size_t m_nextToTake = 0;
    std::size_t m_waitingBytes = 0; // texts read and not yet taken
    std::size_t m_reading = 0; // reads under way
    std::size_t m_aloneIndex = kNobody; // a read given up, to be done again on its own
    bool m_readingAlone = false;
    std::size_t m_takerWaitsFor = kNobody;
    std::size_t m_workersWaiting = 0;
    bool m_stopping = false;
    static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);
    std::vector<std::thread> m_workers;
    std::string m_workerFailure;
};

} // namespace lindenmoor
