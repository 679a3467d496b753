#include "word/document_texts.h"

#include "common/run_monitor.h"
#include "common/step_report.h"
#include "word/document_text_provider.h"

#include <algorithm>
#include <chrono>

namespace lindenmoor {

namespace {
constexpr auto kWaitSlice = std::chrono::milliseconds(15);
// Workers read up to this many documents per worker ahead of the one taken, so that a long
// document does not hold the others up...
constexpr std::size_t kAheadPerWorker = 64;
// ...as long as the texts waiting to be taken stay under this size.
constexpr std::size_t kMaxWaitingBytes = 24u << 20;
} // namespace

DocumentTexts::DocumentTexts(std::vector<std::string> paths, DocumentTextProvider& provider,
    unsigned jobs, ReportUnreadable reportUnreadable, Content content)
    : m_paths(std::move(paths))
    , m_provider(provider)
    , m_content(content)
    , m_reportUnreadable(std::move(reportUnreadable))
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
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

unsigned DocumentTexts::hardwareJobs() noexcept
{
    return std::max(1u, std::thread::hardware_concurrency());
}

bool DocumentTexts::read(std::size_t index, std::string& text, std::string& error) noexcept
{
    try {
        const std::string& path = m_paths[index];
        text = m_content == Content::Lines ? m_provider.documentLines(path)
                                           : m_provider.documentText(path);
        return true;
    } catch (const std::exception& failure) {
        text.clear();
        error = describeError(failure);
        if (error.empty())
            error = "The document cannot be read";
        return false;
    }
}

void DocumentTexts::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] {
            return m_stopping || m_nextToRead >= m_paths.size()
                || (m_nextToRead < m_nextToTake + m_window
                    && (m_waitingBytes < kMaxWaitingBytes || m_nextToRead == m_nextToTake));
        });
        if (m_stopping || m_nextToRead >= m_paths.size())
            return;
        const std::size_t index = m_nextToRead++;
        lock.unlock();
        std::string text;
        std::string error;
        read(index, text, error);
        lock.lock();
        m_waitingBytes += text.size();
        m_slots[index] = {std::move(text), std::move(error), true};
        m_changed.notify_all();
    }
}

std::string DocumentTexts::take(std::size_t index, RunMonitor* monitor)
{
    std::string text;
    std::string error;
    if (m_workers.empty()) {
        read(index, text, error);
    } else {
        std::unique_lock lock(m_mutex);
        // A window waiting here gets a chance to repaint every few milliseconds.
        while (!m_changed.wait_for(lock, kWaitSlice, [&] { return m_slots[index].ready; }))
            if (monitor) {
                lock.unlock();
                monitor->waiting();
                lock.lock();
            }
        text = std::move(m_slots[index].text);
        error = std::move(m_slots[index].error);
        m_waitingBytes -= text.size();
        m_slots[index] = {};
        m_nextToTake = index + 1;
        lock.unlock();
        m_changed.notify_all();
    }
    if (!error.empty() && m_reportUnreadable)
        m_reportUnreadable(m_paths[index], error);
    return text;
}

bool takeEach(DocumentTexts& texts, RunMonitor* monitor,
    const std::function<void(std::size_t index, const std::string& text)>& body)
{
    std::size_t taken = 0;
    for (; taken < texts.count(); ++taken) {
        if (monitor && monitor->cancelled())
            break;
        if (monitor)
            monitor->documentStarting(taken, texts.count(), texts.path(taken));
        body(taken, texts.take(taken, monitor));
    }
    const bool complete = taken == texts.count();
    if (monitor)
        monitor->finished(taken, texts.count(), !complete);
    return complete;
}

} // namespace lindenmoor
