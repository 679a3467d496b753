#include "word/document_texts.h"

#include "common/run_observer.h"
#include "common/step_report.h"
#include "word/document_text_provider.h"

#include <algorithm>
#include <chrono>

namespace lindenmoor {

namespace {
constexpr auto kWaitSlice = std::chrono::milliseconds(15);
// Workers read up to this many documents per worker ahead of the one taken, so that a long
// document does not hold the others up...
constexpr std::size_t kAheadPerWorker = 512;
// ...as long as the texts waiting to be taken stay under this size: with two long documents
// being read at once, 16 MiB took a run of the 1,000-document set past 64 MB now and then.
constexpr std::size_t kMaxWaitingBytes = 8u << 20;
} // namespace

DocumentTexts::DocumentTexts(
    std::vector<std::string> paths, DocumentTextProvider& provider, unsigned jobs, Content content,
    TextParts parts, std::size_t lineLimit)
    : m_paths(std::move(paths))
    , m_provider(provider)
    , m_content(content)
    , m_parts(parts)
    , m_lineLimit(lineLimit)
{
    const std::size_t workers
        = m_provider.concurrent() ? std::min<std::size_t>(jobs, m_paths.size()) : 0;
    m_window = workers * kAheadPerWorker;
    if (workers <= 1)
        return; // one at a time, on the caller's thread
    m_slots.resize(m_paths.size());
    m_workers.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

DocumentTexts::~DocumentTexts()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_roomAhead.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

unsigned DocumentTexts::hardwareJobs() noexcept
{
    return std::max(1u, std::thread::hardware_concurrency());
}

DocumentRead DocumentTexts::read(std::size_t index) noexcept
{
    DocumentRead document;
    try {
        const std::string& path = m_paths[index];
        if (m_content == Content::Lines)
            document.text = m_provider.documentLines(path, m_lineLimit);
        else
            static_cast<DocumentText&>(document) = m_provider.documentText(path, m_parts);
    } catch (const std::exception& failure) {
        document.text.clear();
        document.rowEnds.clear();
        document.failure = describeError(failure);
        if (document.failure.empty())
            document.failure = "The document cannot be read";
    }
    return document;
}

bool DocumentTexts::mayReadMore() const noexcept
{
    return m_stopping || m_nextToRead >= m_paths.size()
        || (m_nextToRead < m_nextToTake + m_window
            && (m_waitingBytes < kMaxWaitingBytes || m_nextToRead == m_nextToTake));
}

void DocumentTexts::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        if (!mayReadMore()) {
            ++m_workersWaiting;
            m_roomAhead.wait(lock, [this] { return mayReadMore(); });
            --m_workersWaiting;
        }
        if (m_stopping || m_nextToRead >= m_paths.size())
            return;
        const std::size_t index = m_nextToRead++;
        lock.unlock();
        DocumentRead document = read(index);
        lock.lock();
        m_waitingBytes += document.text.size();
        m_slots[index] = {std::move(document), true};
        if (index == m_takerWaitsFor)
            m_documentReady.notify_one();
    }
}

DocumentRead DocumentTexts::take(std::size_t index, RunObserver* observer)
{
    if (m_workers.empty())
        return read(index);
    std::unique_lock lock(m_mutex);
    if (!m_slots[index].ready) {
        m_takerWaitsFor = index;
        // A window waiting here gets a chance to repaint every few milliseconds.
        while (!m_documentReady.wait_for(lock, kWaitSlice, [&] { return m_slots[index].ready; }))
            if (observer) {
                lock.unlock();
                observer->yield();
                lock.lock();
            }
        m_takerWaitsFor = kNobody;
    }
    DocumentRead document = std::move(m_slots[index].document);
    m_waitingBytes -= document.text.size();
    m_slots[index] = {};
    m_nextToTake = index + 1;
    const bool workersWait = m_workersWaiting > 0;
    lock.unlock();
    if (workersWait)
        m_roomAhead.notify_all();
    return document;
}

} // namespace lindenmoor
