#pragma once

#include "ui/secondary_window.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace lindenmoor {

class Form1;

// "Extract Lines Containing These Text Sets": the lines, or paragraphs, of every listed
// document that contain any of a list of texts the user builds.
class Form3 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit Form3(Form1& main);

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
    // "Start Extracting"; a second click while a run goes on is refused.
    void PushButton4_Click();
    // "Help"
    void PushButton11_Click();
    // "Close": hides the window until the main window closes.
    void PushButton3_Click();

    std::vector<std::string> textSets() const;
    bool running() const noexcept { return m_running; }

private:
    Form1& m_main;
    bool m_running = false;
};

} // namespace lindenmoor
