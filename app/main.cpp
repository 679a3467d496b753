#include "app/display_check.h"
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "app/qt_text.h"
#include "ui/splash.h"
#include "word/document_text_provider.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    using namespace lindenmoor;

    if (const std::string problem = missingDisplay(); !problem.empty()) {
        std::fprintf(stderr, "lindenmoor: %s\n", problem.c_str());
        return 2;
    }
    WindowSystemGuard guard;
    QApplication application(argc, argv);
    guard.release();
    QApplication::setApplicationName(QStringLiteral("Lindenmoor"));

    QtPlatform platform;
    NativeTextProvider provider;
    const std::string programFolder = toUtf8(QCoreApplication::applicationDirPath());
    Form1 mainWindow(platform, provider, programFolder);
    Splash splash(platform, programFolder);
    mainWindow.showSplash = [&splash] { splash.SplashShow(); };
    mainWindow.Form_Load();
    mainWindow.show();
    return QApplication::exec();
}
