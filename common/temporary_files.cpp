#include "common/temporary_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace lindenmoor {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A slot is taken by one thread (Filling), then Armed for the handler; the handler claims an
// armed slot before it reads the path, so that no thread can reuse the slot meanwhile.
enum SlotState : int { Free, Filling, Armed, Removing };

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler may only use lock-free atomics");

Slot g_slots[64];

extern "C" void removeTemporaryFilesAndEnd(int signal)
{
    for (Slot& slot : g_slots) {
        int armed = Armed;
        if (slot.state.compare_exchange_strong(armed, Removing))
            unlink(slot.path);
    }
    // SA_RESETHAND has made the default action the signal's own again: raised here, it ends
    // the process as soon as the handler returns (and unblocks it).
    raise(signal);
}

} // namespace

void removeTemporaryFilesOnSignals() noexcept
{
    struct sigaction action { };
    action.sa_handler = removeTemporaryFilesAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kSignals) {
        struct sigaction previous { };
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

RemovedOnSignal::RemovedOnSignal(const std::string& path) noexcept
{
    char absolute[PATH_MAX];
    std::size_t length = 0;
    if (!path.starts_with('/')) {
        if (!getcwd(absolute, sizeof absolute))
            return;
        length = std::strlen(absolute);
        if (length > 1)
            absolute[length++] = '/';
    }
    if (length + path.size() >= sizeof absolute)
        return;
    std::memcpy(absolute + length, path.data(), path.size());
    absolute[length + path.size()] = '\0';
    for (int slot = 0; slot < static_cast<int>(std::size(g_slots)); ++slot) {
        int free = Free;
        if (!g_slots[slot].state.compare_exchange_strong(free, Filling))
            continue;
        std::memcpy(g_slots[slot].path, absolute, length + path.size() + 1);
        g_slots[slot].state.store(Armed);
        m_slot = slot;
        return;
    }
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : m_slot(std::exchange(other.m_slot, -1))
{
}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept
{
    if (this != &other) {
        forget();
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

void RemovedOnSignal::forget() noexcept
{
    if (m_slot < 0)
        return;
    // Fails only when the handler has claimed the slot: the process is ending anyway.
    int armed = Armed;
    g_slots[m_slot].state.compare_exchange_strong(armed, Free);
    m_slot = -1;
}

} // namespace lindenmoor
