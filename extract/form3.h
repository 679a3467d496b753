#pragma once

#include "ui/secondary_window.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace lindenmoor {

class MainWindowLink;
class Platform;
class RunStatus;
class Workspace;

// "Extract Lines Containing These Text Sets": the lines, or paragraphs, of every listed
// document of the workspace that contain any of a list of texts the user builds.
class Form3 : public SecondaryWindow {
    Q_OBJECT
public:
    Form3(Platform& platform, Workspace& workspace, MainWindowLink& main,
        const std::string& programFolder);
    ~Form3() override;

    QGroupBox* Frame1;
    QRadioButton* Option1; // "Extract line"
    QRadioButton* Option2; // "Extract paragraph"
    QGroupBox* Frame2;
    QComboBox* Combo1; // the text sets
    QPushButton* PushButton2;
    QPushButton* PushButton1;
    QPushButton* PushButton5;
    QPushButton* PushButton4;
    QPushButton* PushButton11;
    QPushButton* PushButton3;

    // "Add Text": asks for a set and appends it as typed.
    void PushButton2_Click();
    // "Remove Selected Text"
    void PushButton1_Click();
    // "Remove All"
    void PushButton5_Click();
    // "Start Extracting"; refused while any command runs. Closing the window stops the run
    // before its next document.
    void PushButton4_Click();
    // "Help"
    void PushButton11_Click();
    // "Close": hides the window until the main window closes.
    void PushButton3_Click();

    std::vector<std::string> textSets() const;
    // The progress and Cancel of this window's runs, over its last row of buttons.
    RunStatus* runStatus() const noexcept { return m_runStatus; }

private:
    void showSetCount();

    Platform& m_platform;
    Workspace& m_workspace;
    MainWindowLink& m_main;
    RunStatus* m_runStatus = nullptr;
    int m_busyListener = -1;
};

} // namespace lindenmoor
