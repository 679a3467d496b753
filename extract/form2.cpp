/*
 * Builds the "Extract Between" window and runs its command. Its two line edits give the start and
 * end texts, and Start Extracting hands them to runBetween with a WindowRun as observer; the
 * outcome is then told by message. A busy listener registered with the workspace greys Start
 * Extracting and Help while any run goes on, and it is removed when the window is destroyed.
 */
#include "extract/form2.h"

#include "common/messages.h"
#include "common/step_report.h"
#include "extract/between_extraction.h"
#include "extract/main_window_link.h"
#include "extract/workspace.h"
#include "ui/centring.h"
#include "ui/qt_text.h"
#include "ui/run_reports.h"
#include "ui/run_status.h"
#include "ui/twips.h"
#include "ui/window_pointer.h"
#include "ui/window_run.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lindenmoor {

Form2::Form2(Platform& platform, Workspace& workspace, MainWindowLink& main,
    const std::string& programFolder)
    : SecondaryWindow([&main] { return main.closing(); }, programFolder)
    , m_platform(platform)
    , m_workspace(workspace)
    , m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Extract Between"));
    // Places below are left, top, width and height in twips, scaled for this widget: PushButton11
    // at 3240 with width 1080 ends at 4320, level with Close at 120 plus 4200.
    const Twips twips = Twips::forWidget(*this);
    // clang-format off
    Label2       = place(new QLabel(QStringLiteral("Start with:"), this), "Label2", {120, 180, 975, 255}, twips);
    Text3        = place(new QLineEdit(this), "Text3", {1200, 120, 3120, 345}, twips);
    Label6       = place(new QLabel(QStringLiteral("End with:"), this), "Label6", {120, 660, 975, 255}, twips);
    Text4        = place(new QLineEdit(this), "Text4", {1200, 600, 3120, 345}, twips);
    PushButton4  = place(new QPushButton(QStringLiteral("Start Extracting"), this), "PushButton4", {120, 1080, 3015, 405}, twips);
    PushButton11 = place(new QPushButton(QStringLiteral("Help"), this), "PushButton11", {3240, 1080, 1080, 405}, twips);
    PushButton1  = place(new QPushButton(QStringLiteral("Close"), this), "PushButton1", {120, 1560, 4200, 405}, twips);
    // Over the buttons, which take no clicks while a run goes on (the close box and Esc stand
    // in for Close); two rows, the window being too narrow for the progress in one.
    m_runStatus  = place(new RunStatus(m_platform, this, RunStatus::Rows::Two), "RunStatus", {120, 1080, 4200, 885}, twips);
    // clang-format on
    setTabOrder(Text3, Text4);
    Text3->setFocus();
    connect(PushButton4, &QPushButton::clicked, this, &Form2::PushButton4_Click);
    connect(PushButton11, &QPushButton::clicked, this, &Form2::PushButton11_Click);
    connect(PushButton1, &QPushButton::clicked, this, &Form2::PushButton1_Click);
    for (QPushButton* button : {PushButton1, PushButton4, PushButton11})
        pointer().showHandOver(*button);
    pointer().showArrowOver(*this);

    // Enter in either text starts extracting.
    connect(Text3, &QLineEdit::returnPressed, PushButton4, &QPushButton::click);
    connect(Text4, &QLineEdit::returnPressed, PushButton4, &QPushButton::click);
    // While any command runs, this window's commands look as refused as they are; Close
    // stays, closing stops the run.
    m_busyListener = m_workspace.addBusyListener([this](bool busy) {
        PushButton4->setEnabled(!busy);
        PushButton11->setEnabled(!busy);
    });

    // The size fits the controls with a 120-twip margin on either side: 120 + 4200 + 120 = 4440
    // across.
    finishLoading({4440, 2025});
    centreOnScreen(*this);
}

Form2::~Form2()
{
    m_workspace.removeBusyListener(m_busyListener);
}

void Form2::PushButton4_Click()
{
    if (m_workspace.busy()) {
        QApplication::beep(); // one command at a time; the first goes on
        return;
    }
    StepReport report(procedureName("Form2", "PushButton4_Click"), reportThrough(m_platform));
    // Both texts are taken once, when the run starts.
    const std::string start = toUtf8(Text3->text());
    const std::string end = toUtf8(Text4->text());
    // Closing this window only hides it, so being hidden is what stops the run before its next
    // document; a closing program stops it too.
    WindowRun observer(*m_runStatus, report, [this] { return m_main.closing() || isHidden(); });
    observer.onDocumentStarting = [&](std::size_t, const std::string& path) {
        // The caption names each document while it is read and goes back to "Results" once that
        // document is done.
        report.step(108, [&] { m_main.setResultsCaption("Results - Looking at: " + path); });
        pointer().set(MousePointer::Busy);
    };
    observer.onDocumentFinished = [&](std::size_t) {
        m_main.setMainPointerNormal();
        pointer().set(MousePointer::Default);
        report.step(154, [&] { m_main.setResultsCaption("Results"); });
    };
    const RunOutcome outcome = runBetween(m_workspace, start, end, observer);
    observer.end();
    // The pointer goes back to normal however the run ended.
    pointer().set(MousePointer::Default);
    if (m_main.closing())
        return; // the program is ending: nothing more to say
    // MissingTexts and NoDocuments end the run before anything is read and have their own
    // messages. Every other end, stopped or finished, goes to tellRunEnd along with whether the
    // user cancelled.
    switch (outcome.end) {
    case RunEnd::MissingTexts:
        report.step(160, [&] {
            showMessage(m_platform,
                "Fill out starting text (or character) and fill out ending text (or character).");
        });
        break;
    case RunEnd::NoDocuments:
        report.step(158, [&] { showMessage(m_platform, "No files in list."); });
        break;
    default:
        tellRunEnd(m_platform, outcome, readerReportPlace(), observer.cancelledByUser());
        break;
    }
}

void Form2::PushButton11_Click()
{
    StepReport report(procedureName("Form2", "PushButton11_Click"), reportThrough(m_platform));
    report.step(100, [&] { showMessage(m_platform, betweenHelpText()); });
}

void Form2::PushButton1_Click()
{
    StepReport report(procedureName("Form2", "PushButton1_Click"), reportThrough(m_platform));
    report.step(100, [&] { close(); });
}

} // namespace lindenmoor
