/*
 * Builds the "Extract Lines Containing These Text Sets" window. A non-editable combo box holds the
 * text sets the user adds and removes, and two radio buttons choose lines or paragraphs. Start
 * Extracting passes both to runTextSets with a WindowRun as observer. Outcomes that need the user
 * to act (no documents, a bad expression) leave the window open; any other end is told and the
 * window closes. A busy listener greys every command but Close while a run goes on, and the combo
 * box's row signals keep its placeholder showing the set count.
 */
#include "extract/form3.h"

#include "common/app_identity.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/step_report.h"
#include "extract/main_window_link.h"
#include "extract/text_sets.h"
#include "extract/workspace.h"
#include "ui/centring.h"
#include "ui/qt_text.h"
#include "ui/run_reports.h"
#include "ui/run_status.h"
#include "ui/twips.h"
#include "ui/window_pointer.h"
#include "ui/window_run.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace lindenmoor {

Form3::Form3(Platform& platform, Workspace& workspace, MainWindowLink& main,
    const std::string& programFolder)
    : SecondaryWindow([&main] { return main.closing(); }, programFolder)
    , m_platform(platform)
    , m_workspace(workspace)
    , m_main(main)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Extract Lines Containing These Text Sets"));
    const Twips twips = Twips::forWidget(*this);
    // Makes and places one push button, so the six buttons below read as one table.
    auto button = [&](const char* name, const char* caption, Place at) {
        return place(new QPushButton(QString::fromUtf8(caption), this), name, at, twips);
    };
    // clang-format off
    Frame1       = place(new QGroupBox(QStringLiteral("Option"), this), "Frame1", {120, 120, 7800, 1095}, twips);
    Option1      = place(new QRadioButton(QStringLiteral("Extract line"), Frame1), "Option1", {240, 300, 1575, 255}, twips);
    Option2      = place(new QRadioButton(QStringLiteral("Extract paragraph"), Frame1), "Option2", {240, 650, 2175, 255}, twips);
    Frame2       = place(new QGroupBox(QStringLiteral("Containing Text"), this), "Frame2", {120, 1290, 7800, 800}, twips);
    Combo1       = place(new QComboBox(Frame2), "Combo1", {240, 300, 7320, 345}, twips);
    PushButton2  = button("PushButton2",  "Add Text",             {120,  2190, 3840, 405});
    PushButton1  = button("PushButton1",  "Remove Selected Text", {4080, 2190, 3840, 405});
    PushButton5  = button("PushButton5",  "Remove All",           {120,  2700, 3840, 405});
    PushButton4  = button("PushButton4",  "Start Extracting",     {4080, 2700, 3840, 405});
    PushButton11 = button("PushButton11", "Help",                 {120,  3210, 3840, 405});
    PushButton3  = button("PushButton3",  "Close",                {4080, 3210, 3840, 405});
    // Over the last row, Help and Close, which the close box and Esc stand in for meanwhile.
    m_runStatus  = place(new RunStatus(m_platform, this), "RunStatus", {120, 3210, 7800, 405}, twips);
    // clang-format on
    Option1->setChecked(true);
    // Not editable, so sets enter only through Add Text and leave only through the remove buttons.
    Combo1->setEditable(false);
    connect(PushButton2, &QPushButton::clicked, this, &Form3::PushButton2_Click);
    connect(PushButton1, &QPushButton::clicked, this, &Form3::PushButton1_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form3::PushButton5_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form3::PushButton4_Click);
    connect(PushButton11, &QPushButton::clicked, this, &Form3::PushButton11_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form3::PushButton3_Click);
    for (QPushButton* each :
        {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton11})
        pointer().showHandOver(*each);
    for (QWidget* element : std::initializer_list<QWidget*>{this, Frame1, Frame2})
        pointer().showArrowOver(*element);

    // While any command runs, this window's commands look as refused as they are; Close
    // stays, closing stops the run.
    m_busyListener = m_workspace.addBusyListener([this](bool busy) {
        for (QPushButton* each : {PushButton1, PushButton2, PushButton4, PushButton5, PushButton11})
            each->setEnabled(!busy);
    });
    // Every addition and removal updates the count shown; the call below shows it for the list as
    // it starts.
    connect(Combo1->model(), &QAbstractItemModel::rowsInserted, this, &Form3::showSetCount);
    connect(Combo1->model(), &QAbstractItemModel::rowsRemoved, this, &Form3::showSetCount);
    showSetCount();

    finishLoading({8040, 3720});
    centreOnScreen(*this); // its own start position: the middle of the screen
}

Form3::~Form3()
{
    m_workspace.removeBusyListener(m_busyListener);
}

void Form3::showSetCount()
{
    // With no set picked the list shows how many there are, rather than looking empty.
    const int count = Combo1->count();
    // Qt shows the placeholder only while no item is current. With 3 sets it reads "3 text sets
    // (open the list to see them)"; with none it is blank rather than a count of 0.
    Combo1->setPlaceholderText(count == 0 ? QString()
            : count == 1                  ? QStringLiteral("1 text set (open the list to see it)")
                         : QStringLiteral("%1 text sets (open the list to see them)").arg(count));
}

std::vector<std::string> Form3::textSets() const
{
    std::vector<std::string> sets;
    // In list order, each as typed, duplicates included.
    for (int i = 0; i < Combo1->count(); ++i)
        sets.push_back(toUtf8(Combo1->itemText(i)));
    return sets;
}

void Form3::PushButton2_Click()
{
    StepReport report(procedureName("Form3", "PushButton2_Click"), reportThrough(m_platform));
    std::string answer;
    report.step(100, [&] {
        answer = m_platform.inputBox({"Enter text:", std::string(identity::kApplicationTitle), ""});
    });
    // An empty answer adds no set.
    if (answer.empty())
        return;
    report.step(104, [&] {
        // Adding picks nothing: the selection stays where the user left it.
        const int selected = Combo1->currentIndex();
        // A non-editable combo box makes the first item added to an empty list current. Putting
        // back the saved index, which is -1 when nothing was picked, undoes that so the count
        // stays in view.
        Combo1->addItem(toQString(answer));
        Combo1->setCurrentIndex(selected);
    });
}

void Form3::PushButton1_Click()
{
    StepReport report(procedureName("Form3", "PushButton1_Click"), reportThrough(m_platform));
    report.step(100, [&] {
        // With nothing picked, nothing is removed.
        if (Combo1->currentIndex() >= 0) {
            Combo1->removeItem(Combo1->currentIndex());
            // Without this the combo box would pick a neighbouring set after the removal; -1
            // leaves none picked and the count showing.
            Combo1->setCurrentIndex(-1);
        }
    });
}

void Form3::PushButton5_Click()
{
    StepReport report(procedureName("Form3", "PushButton5_Click"), reportThrough(m_platform));
    report.step(100, [&] { Combo1->clear(); });
}

void Form3::PushButton4_Click()
{
    if (m_workspace.busy()) {
        QApplication::beep(); // one command at a time; the first goes on
        return;
    }
    StepReport report(procedureName("Form3", "PushButton4_Click"), reportThrough(m_platform));
    // The pointer is busy from the click on, not only from the first document.
    pointer().set(MousePointer::Busy);
    // The sets and the kind of element are taken once, when the run starts.
    const std::vector<std::string> sets = textSets();
    // Paragraphs whenever Option1 is not checked; the two radio buttons share Frame1 and exclude
    // each other.
    const SetElements elements
        = Option1->isChecked() ? SetElements::Lines : SetElements::Paragraphs;
    // Closing this window only hides it, so being hidden stops the run before its next document,
    // as does a closing program.
    WindowRun observer(*m_runStatus, report, [this] { return m_main.closing() || isHidden(); });
    observer.onDocumentStarting = [&](std::size_t, const std::string& path) {
        report.step(110, [&] { m_main.setResultsCaption("Results - Looking at: " + path); });
        pointer().set(MousePointer::Busy);
    };
    const RunOutcome outcome = runTextSets(m_workspace, sets, elements, observer);
    observer.end();
    if (m_main.closing())
        return; // the program is ending: nothing more to say
    if (outcome.end == RunEnd::NoDocuments) {
        pointer().set(MousePointer::Default);
        report.step(184, [&] { showMessage(m_platform, "No files added."); });
        return; // the window stays open
    }
    // A set that fails as an expression ends the run before reading; outcome.problem carries the
    // message, which is shown as it is.
    if (outcome.end == RunEnd::BadExpression) {
        pointer().set(MousePointer::Default);
        m_main.setMainPointerNormal();
        report.step(184, [&] { showMessage(m_platform, outcome.problem); });
        return; // the window stays open, for the set to be put right
    }
    // After its message, NoSets goes on like a finished run: the caption is reset, tellRunEnd
    // hears the outcome and the window closes.
    if (outcome.end == RunEnd::NoSets) {
        pointer().set(MousePointer::Default);
        report.step(176,
            [&] { showMessage(m_platform, "Fill out combobox text to use to extract lines."); });
    }
    // Reached after every run that read documents, stopped or finished, and after NoSets.
    m_main.setMainPointerNormal();
    pointer().set(MousePointer::Default);
    report.step(180, [&] { m_main.setResultsCaption("Results"); });
    tellRunEnd(m_platform, outcome, readerReportPlace(), observer.cancelledByUser());
    // Closing hides the window once the outcome has been told.
    report.step(182, [&] { close(); });
}

void Form3::PushButton11_Click()
{
    StepReport report(procedureName("Form3", "PushButton11_Click"), reportThrough(m_platform));
    report.step(100, [&] { showMessage(m_platform, textSetsHelpText()); });
}

void Form3::PushButton3_Click()
{
    StepReport report(procedureName("Form3", "PushButton3_Click"), reportThrough(m_platform));
    report.step(100, [&] { close(); });
}

} // namespace lindenmoor
