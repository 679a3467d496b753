#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lindenmoor {

class DocumentTextProvider;
class RunMonitor;

// Hands out the texts of a run's documents in list order while worker threads read the next
// few ahead, so a run gives exactly what reading one document at a time gives, only sooner.
// A document that cannot be read is reported when its turn comes, and gives empty text.
class DocumentTexts {
public:
    using ReportUnreadable
        = std::function<void(const std::string& path, const std::string& description)>;

    // What is taken of each document: its text, or the lines it is laid out into.
    enum class Content { Text, Lines };

    // jobs of 1, or a provider that cannot read concurrently, reads each document on demand.
    DocumentTexts(std::vector<std::string> paths, DocumentTextProvider& provider, unsigned jobs,
        ReportUnreadable reportUnreadable, Content content = Content::Text);
    // Waits for the workers to finish the documents they are reading.
    ~DocumentTexts();
    DocumentTexts(const DocumentTexts&) = delete;
    DocumentTexts& operator=(const DocumentTexts&) = delete;

    std::size_t count() const noexcept { return m_paths.size(); }
    const std::string& path(std::size_t index) const { return m_paths.at(index); }

    // The text of document index. Indexes must be taken in ascending order. While it waits
    // for the document, monitor (when given) is told now and then.
    std::string take(std::size_t index, RunMonitor* monitor = nullptr);

    // The number of threads the machine runs at once; at least 1.
    static unsigned hardwareJobs() noexcept;

private:
    struct Slot {
        std::string text;
        std::string error;
        bool ready = false;
    };

    void work();
    bool read(std::size_t index, std::string& text, std::string& error) noexcept;

    std::vector<std::string> m_paths;
    DocumentTextProvider& m_provider;
    Content m_content;
    ReportUnreadable m_reportUnreadable;
    std::size_t m_window; // how many documents may be read ahead of the one taken

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;
    std::size_t m_nextToRead = 0;
    std::size_t m_nextToTake = 0;
    std::size_t m_waitingBytes = 0; // texts read and not yet taken
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

// Takes every document in list order and hands its text to body, telling monitor (when
// given) which comes next and what became of the run. Stops before a document when the
// monitor says so; returns whether every document was taken.
bool takeEach(DocumentTexts& texts, RunMonitor* monitor,
    const std::function<void(std::size_t index, const std::string& text)>& body);

} // namespace lindenmoor
