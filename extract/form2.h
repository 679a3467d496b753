#pragma once

#include "ui/secondary_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lindenmoor {

class MainWindowLink;
class Platform;
class RunStatus;
class Workspace;

// "Extract Between": everything between a start text and an end text, repeatedly, in every
// listed document of the workspace.
class Form2 : public SecondaryWindow {
    Q_OBJECT
public:
    Form2(Platform& platform, Workspace& workspace, MainWindowLink& main,
        const std::string& programFolder);
    ~Form2() override;

    QLabel* Label2;
    QLineEdit* Text3; // the start text
    QLabel* Label6;
    QLineEdit* Text4; // the end text
    QPushButton* PushButton4;
    QPushButton* PushButton11;
    QPushButton* PushButton1;

    // "Start Extracting"; refused while any command runs. Closing the window stops the run
    // before its next document.
    void PushButton4_Click();
    // "Help"
    void PushButton11_Click();
    // "Close": hides the window until the main window closes.
    void PushButton1_Click();

    // The progress and Cancel of this window's runs, over its last row of buttons.
    RunStatus* runStatus() const noexcept { return m_runStatus; }

private:
    Platform& m_platform;
    Workspace& m_workspace;
    MainWindowLink& m_main;
    RunStatus* m_runStatus = nullptr;
    int m_busyListener = -1;
};

} // namespace lindenmoor
