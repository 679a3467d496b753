#pragma once

#include "ui/secondary_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lindenmoor {

class Form1;

// "Extract Between": everything between a start text and an end text, repeatedly, in every
// listed document.
class Form2 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit Form2(Form1& main);

    QLabel* Label2;
    QLineEdit* Text3; // the start text
    QLabel* Label6;
    QLineEdit* Text4; // the end text
    QPushButton* PushButton4;
    QPushButton* PushButton11;
    QPushButton* PushButton1;

    // "Start Extracting"; a second click while a run goes on is refused.
    void PushButton4_Click();
    // "Help"
    void PushButton11_Click();
    // "Close": hides the window until the main window closes.
    void PushButton1_Click();

    bool running() const noexcept { return m_running; }

private:
    Form1& m_main;
    bool m_running = false;
};

} // namespace lindenmoor
