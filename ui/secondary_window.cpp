/*
 * Gives the two secondary windows their shared behaviour. The constructor sets the font and
 * modality and creates the window's pointer. A subclass must then call finishLoading once its
 * controls exist, because it sizes the window and walks its buttons. Closing goes through
 * closeEvent, which asks the closing callback whether the main window is going; only then does the
 * window really close, otherwise it just hides.
 */
#include "ui/secondary_window.h"

#include "ui/app_icon.h"
#include "ui/colours.h"
#include "ui/hand_cursor.h"
#include "ui/twips.h"
#include "ui/window_font.h"
#include "ui/window_pointer.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

namespace lindenmoor {

SecondaryWindow::SecondaryWindow(std::function<bool()> closing, const std::string& programFolder)
    : QWidget(nullptr, Qt::Dialog)
    , m_closing(std::move(closing))
    , m_programFolder(programFolder)
{
    setFont(windowFont());
    setWindowModality(Qt::ApplicationModal);
    m_pointer = new WindowPointer(*this);
}

void SecondaryWindow::finishLoading(QSize clientTwips)
{
    const Twips twips = Twips::forWidget(*this);
    // clientTwips is in twips: at 96 logical dpi, 1440 twips become 96 pixels, and the fixed size
    // stops the user from resizing the window.
    setFixedSize(twips.size(clientTwips.width(), clientTwips.height()));
    applyButtonFaceColours(*this);
    // Enter presses the button that has the focus, as Space does.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setAutoDefault(true);
    setWindowIcon(applicationIcon());
    // Without a hand cursor file, the pointer keeps the hand it already has.
    if (const std::optional<QCursor> hand = loadHandCursor(m_programFolder))
        m_pointer->setHandCursor(*hand);
}

void SecondaryWindow::showModal()
{
    show();
    raise();
    activateWindow();
}

void SecondaryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SecondaryWindow::closeEvent(QCloseEvent* event)
{
    // An empty closing callback counts as "not closing", so the window only hides.
    if (m_closing && m_closing()) {
        event->accept();
        return;
    }
    event->ignore(); // only hidden: what the user typed is there next time
    hide();
}

} // namespace lindenmoor
