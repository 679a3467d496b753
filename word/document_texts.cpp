#include "word/document_texts.h"

#include "common/error.h"
#include "common/reading_budget.h"
#include "common/run_observer.h"
#include "common/step_report.h"
#include "word/document_text_provider.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace lindenmoor {

namespace {
constexpr auto kWaitSlice = std::chrono::milliseconds(15);
// Workers read up to this many documents per worker ahead of the one taken, so that a long
// document does not hold the others up...
constexpr std::size_t kAheadPerWorker = 512;
// ...as long as the texts waiting to be taken stay under this size: with two long documents
// being read at once, 16 MiB took a run of the 1,000-document set past 64 MB now and then.
constexpr std::size_t kMaxWaitingBytes = 8u << 20;
// The least of the ceiling a worker is started for: under a small ceiling (a small machine,
// ulimit -v) fewer workers are started than asked for.
constexpr std::size_t kCeilingPerWorker = std::size_t{16} << 20;
} // namespace

DocumentTexts::DocumentTexts(std::vector<std::string> paths, DocumentTextProvider& provider,
    unsigned jobs, Content content, TextParts parts, std::size_t lineLimit, MemoryCeiling* ceiling)
    : m_paths(std::move(paths))
    , m_provider(provider)
    , m_content(content)
    , m_parts(parts)
    , m_lineLimit(lineLimit)
    , m_ownCeiling(ceiling ? std::nullopt : std::make_optional<MemoryCeiling>())
    , m_ceiling(ceiling ? *ceiling : *m_ownCeiling)
{
    // Each worker has its share of the ceiling, and a stack and heap of its own beside it.
    const std::size_t workers = m_provider.concurrent()
        ? std::min({std::size_t{jobs}, m_paths.size(),
            std::max<std::size_t>(1, m_ceiling.capacity() / kCeilingPerWorker)})
        : 0;
    if (workers <= 1)
        return; // one at a time, on the caller's thread
    if (m_content == Content::Lines) {
        try {
            startLayout();
        } catch (const Error&) {
            // Each document laid out says so.
        }
    }
    m_slots.resize(m_paths.size());
    m_workers.reserve(workers);
    // The workers wait for the window until every one that can be started is.
    const std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error& failure) {
            m_workerFailure = failure.what();
            break;
        }
    }
    m_window = m_workers.size() * kAheadPerWorker;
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

std::optional<DocumentRead> DocumentTexts::read(std::size_t index, bool alone) noexcept
{
    DocumentRead document;
    try {
        ReadingLimits limits;
        limits.memoryBytes = m_ceiling.capacity();
        ReadingBudget budget(limits, &m_ceiling, alone);
        const ReadingScope scope(budget);
        const std::string& path = m_paths[index];
        if (m_content == Content::Lines)
            document.text = m_provider.documentLines(path, m_lineLimit);
        else
            static_cast<DocumentText&>(document) = m_provider.documentText(path, m_parts);
        document.memory = budget.resultHold();
        return document;
    } catch (const NoRoomYet&) {
        // Only a read beside others is told there is no room yet; alone, it fails.
    } catch (const std::bad_alloc&) {
        if (alone)
            document.failure = "Out of memory";
    } catch (const std::exception& failure) {
        document.failure = describeError(failure);
        if (document.failure.empty())
            document.failure = "The document cannot be read";
    }
    if (document.failure.empty() && !alone)
        return std::nullopt;
    if (document.failure.empty())
        document.failure = "Out of memory";
    document.text.clear();
    document.rowEnds.clear();
    document.memory = {};
    return document;
}

bool DocumentTexts::mayReadMore() const noexcept
{
    return m_nextToRead < m_paths.size() && m_aloneIndex == kNobody && !m_readingAlone
        && m_nextToRead < m_nextToTake + m_window
        && (m_waitingBytes < kMaxWaitingBytes || m_nextToRead == m_nextToTake);
}

bool DocumentTexts::mayReadAlone() const noexcept
{
    return m_aloneIndex != kNobody && !m_readingAlone && m_reading == 0
        && m_takerWaitsFor == m_aloneIndex;
}

void DocumentTexts::dropReadAhead(std::size_t after) noexcept
{
    for (std::size_t i = after + 1; i < m_nextToRead; ++i) {
        Slot& slot = m_slots[i];
        if (slot.state != SlotState::Ready)
            continue;
        m_waitingBytes -= slot.document.text.size();
        slot = {};
    }
    m_nextToRead = after + 1;
}

void DocumentTexts::work()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (mayReadAlone()) {
            const std::size_t index = m_aloneIndex;
            m_readingAlone = true;
            ++m_reading;
            dropReadAhead(index);
            lock.unlock();
            std::optional<DocumentRead> document = read(index, true);
            lock.lock();
            --m_reading;
            m_readingAlone = false;
            m_aloneIndex = kNobody;
            m_slots[index] = {std::move(*document), SlotState::Ready};
            m_documentReady.notify_one();
            m_roomAhead.notify_all(); // the others may read on
            continue;
        }
        if (m_nextToRead < m_paths.size() && m_aloneIndex == kNobody && !m_readingAlone
            && m_slots[m_nextToRead].state == SlotState::ReadAlone) {
            m_aloneIndex = m_nextToRead; // given up before the texts after it were let go
            continue;
        }
        if (mayReadMore()) {
            const std::size_t index = m_nextToRead++;
            ++m_reading;
            lock.unlock();
            std::optional<DocumentRead> document = read(index, false);
            lock.lock();
            --m_reading;
            if (document) {
                m_waitingBytes += document->text.size();
                m_slots[index] = {std::move(*document), SlotState::Ready};
                if (index == m_takerWaitsFor)
                    m_documentReady.notify_one();
            } else {
                m_slots[index].state = SlotState::ReadAlone;
                if (m_aloneIndex == kNobody || index < m_aloneIndex)
                    m_aloneIndex = index;
            }
            // Another worker may wait for this read to end: to read alone, or to end itself.
            if (m_workersWaiting > 0 && (!document || m_reading == 0))
                m_roomAhead.notify_all();
            continue;
        }
        const bool more = m_nextToRead < m_paths.size() || m_aloneIndex != kNobody || m_reading > 0;
        if (!more)
            return;
        ++m_workersWaiting;
        m_roomAhead.wait(lock);
        --m_workersWaiting;
    }
}

DocumentRead DocumentTexts::take(std::size_t index, RunObserver* observer)
{
    if (m_workers.empty())
        return std::move(*read(index, true));
    std::unique_lock lock(m_mutex);
    if (m_slots[index].state != SlotState::Ready) {
        m_takerWaitsFor = index;
        if (m_slots[index].state == SlotState::ReadAlone && m_workersWaiting > 0)
            m_roomAhead.notify_all(); // a worker may read it alone now
        // A window waiting here gets a chance to repaint every few milliseconds.
        while (!m_documentReady.wait_for(
            lock, kWaitSlice, [&] { return m_slots[index].state == SlotState::Ready; }))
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
