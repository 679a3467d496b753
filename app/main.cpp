/*
 * Starts the program in a fixed order. Memory and signal handling are set up first, then the
 * display is checked, then QApplication is created under a WindowSystemGuard. After that come the
 * platform, the workspace and the main window with its splash, and then the event loop. The
 * display check comes before QApplication, so a missing display ends with one line and exit code
 * 2.
 */
#include "app/display_check.h"
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "common/memory_use.h"
#include "common/temporary_files.h"
#include "extract/workspace.h"
#include "ui/lindenmoor_style.h"
#include "ui/qt_text.h"
#include "ui/splash.h"
#include "word/document_text_provider.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    using namespace lindenmoor;

    removeTemporaryFilesOnSignals(); // ended by a signal, a save leaves no half-written file
    returnLargeBlocksWhenFreed();
    shareOneHeapUnderAddressLimits();
    if (const std::string problem = missingDisplay(); !problem.empty()) {
        std::fprintf(stderr, "lindenmoor: %s\n", problem.c_str());
        return 2;
    }
    WindowSystemGuard guard;
    QApplication application(argc, argv);
    // Released as soon as QApplication exists, which passes on the messages held while it started.
    guard.release();
    QApplication::setApplicationName(QStringLiteral("Lindenmoor"));
    QApplication::setStyle(new LindenmoorStyle);

    QtPlatform platform;
    NativeTextProvider provider;
    // What the user works on outlives every window.
    Workspace workspace(provider);
    const std::string programFolder = toUtf8(QCoreApplication::applicationDirPath());
    Form1 mainWindow(platform, workspace, programFolder);
    Splash splash(platform, programFolder);
    mainWindow.showSplash = [&splash] { splash.SplashShow(); };
    mainWindow.Form_Load();
    mainWindow.show();
    return QApplication::exec();
}
