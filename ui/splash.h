#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;

namespace lindenmoor {

class Platform;

// The splash window: the first picture of the Splash folder beside the program, framed by
// a thin line, with "Hide this at next startup" at its foot. Shown for four seconds at
// start-up unless the user asked not to see it again.
class Splash : public QWidget {
    Q_OBJECT
public:
    Splash(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    // Shows the splash, centred, for its pause, then hides it. Returns at once when the
    // setting says not to show it or there is no picture to show.
    void SplashShow();

    // Lets window events run until seconds have passed on a clock that never jumps back.
    void Pause(double seconds);

    // Yes when running as a developer does (LINDENMOOR_DEVELOPMENT set), or when that cannot
    // be told; no for the program as built and installed.
    static bool isDevelopmentEnvironment() noexcept;

    // The path of the picture to show, or empty when there is none.
    std::string picturePath() const;

    QLabel* Image1 = nullptr;
    QCheckBox* Check1 = nullptr;

    // Stores the check box's state as the setting, at every click.
    void Check1_Click();

    // The pause SplashShow takes; tests shorten it.
    std::function<void(double)> pause;

private:
    Platform& m_platform;
    std::string m_programFolder;
    QWidget* m_frame = nullptr; // the four lines, drawn over the picture
};

} // namespace lindenmoor
