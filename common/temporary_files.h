#pragma once

#include <string>

namespace lindenmoor {

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the files registered with RemovedOnSignal
// before the process ends by that signal, as it would have without this, so that its exit
// status still says which signal ended it. A signal the process was started ignoring (as
// nohup ignores SIGHUP) stays ignored. Call once, early in main().
void removeTemporaryFilesOnSignals() noexcept;

// A file this process made and will either rename or remove itself: while registered, one of
// the signals above removes it. Registration takes no lock and no memory, so that the signal
// handler may read it. Register a file before making it, so that no signal finds it made and
// not yet registered; a file beyond the room kept for 64 files (or longer than PATH_MAX) is
// left behind by a signal as it was before.
class RemovedOnSignal {
public:
    RemovedOnSignal() noexcept = default;
    // A relative path is made absolute now, so that a later change of folder does not matter.
    explicit RemovedOnSignal(const std::string& path) noexcept;
    ~RemovedOnSignal() { forget(); }
    RemovedOnSignal(RemovedOnSignal&& other) noexcept;
    RemovedOnSignal& operator=(RemovedOnSignal&& other) noexcept;

    // The file was renamed or removed: no signal removes that name any more.
    void forget() noexcept;

private:
    int m_slot = -1;
};

} // namespace lindenmoor
