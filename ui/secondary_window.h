#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace lindenmoor {

class WindowPointer;

// What "Extract Between" and the text-sets window share: shown modally over the main window,
// only hidden when closed (so their inputs stay) until the main window is closing, their own
// pointer with the hand over buttons, the button-face colours and the window font.
class SecondaryWindow : public QWidget {
    Q_OBJECT
public:
    // closing answers the main window's closing flag.
    SecondaryWindow(std::function<bool()> closing, const std::string& programFolder);

    WindowPointer& pointer() noexcept { return *m_pointer; }

    // Shows the window modally: the main window takes no input until it is hidden.
    void showModal();

protected:
    // The load step: colours, icon and hand cursor, after the controls exist.
    void finishLoading(QSize clientTwips);
    void closeEvent(QCloseEvent* event) override;
    // Esc closes the window, as its close box does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool()> m_closing;
    std::string m_programFolder;
    WindowPointer* m_pointer = nullptr;
};

} // namespace lindenmoor
