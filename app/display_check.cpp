/*
 * Checks for a missing display before Qt starts and guards Qt's start-up. While the guard is
 * active, a global message handler holds each Qt message in g_held, and a fatal one becomes one
 * error line and exit code 2. release puts the previous handler back and replays the held messages
 * through it, in order.
 */
#include "app/display_check.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace lindenmoor {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct HeldMessage {
    QtMsgType type;
    QString text;
};

QtMessageHandler g_previousHandler = nullptr;
std::vector<HeldMessage> g_held;
// True only between construction and the first release, so a second release, or the destructor
// after a release, does nothing.
bool g_guarding = false;

void holdMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::string display = environment("DISPLAY");
        // When both variables are set, the Wayland name is the one printed.
        if (!environment("WAYLAND_DISPLAY").empty())
            display = environment("WAYLAND_DISPLAY");
        std::fprintf(stderr,
            "lindenmoor: cannot open a window on the display \"%s\"; is it "
            "running and may this user connect to it?\n",
            display.c_str());
        std::fflush(stderr);
        // _Exit ends the process at once and runs no atexit handlers.
        std::_Exit(2);
    }
    g_held.push_back({type, text});
}

} // namespace

std::string missingDisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return {};
#else
    const std::string platform = environment("QT_QPA_PLATFORM");
    // An unset QT_QPA_PLATFORM counts as a window system. With offscreen or any other platform, no
    // display is needed and no problem is given.
    const bool windowSystem
        = platform.empty() || platform.starts_with("xcb") || platform.starts_with("wayland");
    if (!windowSystem)
        return {};
    if (!environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty())
        return {};
    return "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); start "
           "it from a desktop session";
#endif
}

WindowSystemGuard::WindowSystemGuard()
{
    g_guarding = true;
    g_previousHandler = qInstallMessageHandler(holdMessage);
}

WindowSystemGuard::~WindowSystemGuard()
{
    release();
}

void WindowSystemGuard::release()
{
    if (!g_guarding)
        return;
    g_guarding = false;
    qInstallMessageHandler(g_previousHandler);
    const QMessageLogContext context;
    for (const HeldMessage& message : g_held)
        qt_message_output(message.type, context, message.text);
    g_held.clear();
}

} // namespace lindenmoor
