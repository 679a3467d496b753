#pragma once

#include <string>

namespace lindenmoor {

// Why this session has no display to open a window on, or an empty text when it seems to have
// one. Looks at the environment only; a display that is named but unreachable is caught by
// WindowSystemGuard.
std::string missingDisplay();

// While alive, a window system that fails to start ends the program with one clear line on
// standard error and exit code 2, instead of Qt's abort. Messages Qt prints while it starts
// are held back and passed on once the guard is released.
class WindowSystemGuard {
public:
    WindowSystemGuard();
    ~WindowSystemGuard();
    void release();

    WindowSystemGuard(const WindowSystemGuard&) = delete;
    WindowSystemGuard& operator=(const WindowSystemGuard&) = delete;
};

} // namespace lindenmoor
