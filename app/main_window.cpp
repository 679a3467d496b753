/*
 * Builds and runs the main window, Form1. Its controls are placed in twips, and its two list views
 * are backed by models of the workspace's document and results lists. Every button is connected to
 * a handler, most of them through refusedWhileRunning. Each handler makes a StepReport named after
 * itself, and the workspace's busy listener enables or disables the command buttons and refreshes
 * the context-menu actions. Runs show their progress in RunStatus over the bottom row of buttons
 * and are given m_closing, which closeEvent sets. Form_Load completes the window after
 * construction.
 */
#include "app/main_window.h"

#include "app/add_word_files.h"
#include "app/document_commands.h"
#include "app/document_list_model.h"
#include "app/output_commands.h"
#include "app/results_model.h"
#include "app/startup.h"
#include "common/about.h"
#include "common/app_identity.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/step_report.h"
#include "extract/between_extraction.h"
#include "extract/form2.h"
#include "extract/form3.h"
#include "extract/line_command.h"
#include "extract/line_numbers.h"
#include "extract/search_preferences.h"
#include "extract/text_sets.h"
#include "results/column_list.h"
#include "ui/app_icon.h"
#include "ui/centring.h"
#include "ui/colours.h"
#include "ui/hand_cursor.h"
#include "ui/item_list_view.h"
#include "ui/preferences_dialog.h"
#include "ui/qt_text.h"
#include "ui/run_reports.h"
#include "ui/run_status.h"
#include "ui/skin_framework.h"
#include "ui/twips.h"
#include "ui/window_font.h"
#include "ui/window_pointer.h"
#include "ui/window_run.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace lindenmoor {

namespace {

// The client area in twips; Twips turns it into the pixel size the window is fixed at.
constexpr Place kClientArea{0, 0, 15960, 6390};
// Width in twips of each list's single column, which Form_Load applies.
constexpr int kColumnWidth = 7000;

const char* const kResultsToolTip = "Double-click item to remove it. Move bar to right and out of "
                                    "window to reveal full names.";

QTreeView* createList(QWidget* parent)
{
    auto* list = new ItemListView(parent);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setExpandsOnDoubleClick(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With the last section not stretched, the column keeps the width set in Form_Load and may run
    // past the view, where the horizontal scroll bar reaches it.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    return list;
}

} // namespace

// Order matters here. The controls exist before connectHandlers wires them and before createMenus
// builds actions over the models. The busy listener is added last, after every button and action
// it toggles exists.
Form1::Form1(Platform& platform, Workspace& workspace, std::string programFolder, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_workspace(workspace)
    , m_reader(platform, workspace.provider())
    , m_programFolder(std::move(programFolder))
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    m_pointer = new WindowPointer(*this);
    createControls();
    applyWhiteBackground(*this);
    connectHandlers();
    SkinFramework1 = std::make_unique<SkinFramework>();
    // drawForWebVisit starts as drawFromClock. Form_Load opens the maker's web address only when
    // its result equals kWinningDraw.
    drawForWebVisit = drawFromClock;
    createMenus();
    m_busyListener = m_workspace.addBusyListener([this](bool busy) { setCommandsEnabled(!busy); });
}

// The busy listener goes first, so a busy change during teardown cannot call setCommandsEnabled on
// a window that is being destroyed.
Form1::~Form1()
{
    m_workspace.removeBusyListener(m_busyListener);
    // A list being destroyed still sends events; they must not reach this window's filter,
    // which would look at the list half gone.
    ListView1->removeEventFilter(this);
    ListView1->viewport()->removeEventFilter(this);
    ListView2->viewport()->removeEventFilter(this);
}

void Form1::createControls()
{
    // Twips for this widget turn every Place below into pixels.
    const Twips twips = Twips::forWidget(*this);
    setFixedSize(twips.size(kClientArea.width, kClientArea.height));
    // The size is fixed: no maximise button to offer that would do nothing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // In tab order: the document side top to bottom, then the results side.
    auto button = [&](const char* name, const char* caption, Place at) {
        // Every button made through this lambda, including the help and save buttons, goes into
        // m_commandButtons, which setCommandsEnabled toggles.
        auto* made = place(new QPushButton(QString::fromUtf8(caption), this), name, at, twips);
        made->setAutoDefault(true); // Enter presses the button that has the focus, as Space does
        m_commandButtons.push_back(made);
        return made;
    };
    auto input
        = [&](const char* name, Place at) { return place(new QLineEdit(this), name, at, twips); };

    // clang-format off
    ListView1    = place(createList(this), "ListView1", {120, 120, 7815, 1575}, twips);
    PushButton1  = button("PushButton1",  "Add Word File(s)",                         {120,  1790, 3840, 405});
    PushButton4  = button("PushButton4",  "Add All Word File(s) In Folder",           {4080, 1790, 3840, 405});
    PushButton16 = button("PushButton16", "Clear List",                               {120,  2300, 3840, 405});
    PushButton19 = button("PushButton19", "Load Sample/Example Files",                {4080, 2300, 3840, 405});
    PushButton14 = button("PushButton14", "Remove Filenames Containing X",            {120,  2810, 3840, 405});
    PushButton15 = button("PushButton15", "Remove Filenames Not Cont. X",             {4080, 2810, 3840, 405});
    PushButton7  = button("PushButton7",  "Extract All Lines",                        {120,  3320, 7800, 405});
    PushButton5  = button("PushButton5",  "Extract All Lines Containing This Text:",  {120,  3830, 4575, 405});
    Text1        = input("Text1",                                                     {4800, 3830, 3120, 400});
    PushButton8  = button("PushButton8",  "Extract All Lines Not Contain. This Text:", {120, 4340, 4575, 405});
    Text2        = input("Text2",                                                     {4800, 4340, 3120, 400});
    PushButton11 = button("PushButton11", "Help >",                                   {120,  4850, 975,  405});
    PushButton12 = button("PushButton12", "Extract Lines By Number:",                 {1200, 4850, 3495, 405});
    Text5        = input("Text5",                                                     {4800, 4850, 3120, 400});
    PushButton2  = button("PushButton2",  "Help >",                                   {120,  5360, 975,  405});
    PushButton3  = button("PushButton3",  "Extract Between X and Y (Repeatedly)",     {1200, 5360, 6720, 405});
    PushButton18 = button("PushButton18", "Help >",                                   {120,  5870, 975,  405});
    PushButton17 = button("PushButton17", "Extract Lines Containing These Text Sets", {1200, 5870, 6720, 405});

    // The check boxes are children of Frame2, so their places are measured from the frame's
    // corner, not the window's.
    Frame2  = place(new QGroupBox(QStringLiteral("Results Option"), this), "Frame2", {8040, 30, 7800, 700}, twips);
    Check14 = place(new QCheckBox(QStringLiteral("Show Source Filename Next To Extracted Text"), Frame2),
                    "Check14", {240, 300, 4335, 255}, twips);
    Check1  = place(new QCheckBox(QStringLiteral("Keep Duplicate Results"), Frame2),
                    "Check1", {5160, 300, 2415, 255}, twips);
    ListView2    = place(createList(this), "ListView2", {8040, 840, 7800, 4425}, twips);
    PushButton6  = button("PushButton6",  "Save Results As Text File",                {8040,  5360, 3840, 405});
    PushButton10 = button("PushButton10", "Save As Comma Delimited",                  {12000, 5360, 3840, 405});
    PushButton13 = button("PushButton13", "Copy Results To Clipboard",                {8040,  5870, 3840, 405});
    PushButton9  = button("PushButton9",  "Clear Results",                            {12000, 5870, 3840, 405});
    // clang-format on

    ListView2->setToolTip(QString::fromUtf8(kResultsToolTip));
    // Long paths keep their ends, the file name above all; the whole path is the tooltip.
    ListView1->setTextElideMode(Qt::ElideMiddle);
    ListView2->header()->setTextElideMode(Qt::ElideMiddle);
    // Several result rows may be selected at once for copying, while the document list keeps the
    // single selection set in createList.
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Over the last row of command buttons, which take no clicks while a run goes on.
    m_runStatus
        = place(new RunStatus(m_platform, this), "RunStatus", {120, 5870, 7800, 405}, twips);
    m_runStatus->hide();
    // The document model registers itself as the document list's listener, so appends, removals
    // and clears reach ListView1 through it.
    m_documentModel = new DocumentListModel(m_workspace.documents(), this);
    ListView1->setModel(m_documentModel);
    m_resultsModel = new ResultsModel(m_workspace.results(), this);
    ListView2->setModel(m_resultsModel);
    // The options a run takes are the workspace's, kept as the user ticks them.
    Check14->setChecked(m_workspace.options().showSourceFilename);
    // Each box starts from the workspace's options and writes back on every toggle, so a run
    // started later reads the current ticks.
    Check1->setChecked(m_workspace.options().keepDuplicates);
    connect(Check14, &QCheckBox::toggled, this,
        [this](bool on) { m_workspace.options().showSourceFilename = on; });
    connect(Check1, &QCheckBox::toggled, this,
        [this](bool on) { m_workspace.options().keepDuplicates = on; });
    // Saved preferences are loaded into the workspace before Frame2's caption is built from them.
    applySearchPreferences(m_workspace, loadSearchPreferences(m_platform));
    showSearchPreferences();
}

// Frame2's title shows the workspace's current search preferences. The tooltip, with the whole
// caption and where to change it, is set only when any preference is on, and is cleared otherwise.
void Form1::showSearchPreferences()
{
    const SearchPreferences preferences = searchPreferencesOf(m_workspace);
    const QString caption = QString::fromStdString(resultsOptionCaption(preferences));
    Frame2->setTitle(caption);
    // The whole caption too, which a narrow window cuts.
    Frame2->setToolTip(preferences.any() ? caption
                + QStringLiteral("\nSet in Preferences (Ctrl+Comma, or the document list's menu)")
                                         : QString());
}

// The about text lists the Qt version taken at run time from qVersion.
void Form1::ShowAbout_Click()
{
    StepReport report = errorReport("ShowAbout_Click");
    report.step(100, [&] {
        m_platform.messageBox(
            {aboutText({{"Qt", qVersion()}}), "About " + std::string(identity::kApplicationTitle)});
    });
}

// The menu action and its Ctrl+Comma shortcut reach this handler directly, not through
// refusedWhileRunning, so the busy check is made here. The choice is applied and shown before the
// save step, so a save that fails still leaves it in force for this session.
void Form1::EditPreferences_Click()
{
    if (m_workspace.busy()) {
        refuse();
        return;
    }
    StepReport report = errorReport("EditPreferences_Click");
    PreferencesDialog dialog(searchPreferencesOf(m_workspace), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SearchPreferences chosen = dialog.chosen();
    applySearchPreferences(m_workspace, chosen);
    showSearchPreferences();
    report.step(100, [&] { saveSearchPreferences(m_platform, chosen); });
}

void Form1::connectHandlers()
{
    connect(
        PushButton1, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton1_Click));
    connect(
        PushButton7, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton7_Click));
    connect(
        PushButton5, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton5_Click));
    connect(
        PushButton8, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton8_Click));
    connect(
        PushButton4, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton4_Click));
    connect(
        PushButton19, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton19_Click));
    connect(
        PushButton14, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton14_Click));
    connect(
        PushButton15, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton15_Click));
    connect(
        PushButton12, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton12_Click));
    connect(
        PushButton11, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton11_Click));
    connect(
        PushButton16, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton16_Click));
    connect(
        PushButton3, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton3_Click));
    connect(
        PushButton2, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton2_Click));
    connect(
        PushButton17, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton17_Click));
    connect(
        PushButton18, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton18_Click));
    connect(
        PushButton9, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton9_Click));
    // The two saves, PushButton6 and PushButton10, are the only buttons connected without
    // refusedWhileRunning; runOutput makes its own busy check instead.
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);
    connect(
        PushButton13, &QPushButton::clicked, this, refusedWhileRunning(&Form1::PushButton13_Click));

    // Enter in a text box runs the command beside it.
    connect(Text1, &QLineEdit::returnPressed, PushButton5, &QPushButton::click);
    connect(Text2, &QLineEdit::returnPressed, PushButton8, &QPushButton::click);
    connect(Text5, &QLineEdit::returnPressed, PushButton12, &QPushButton::click);
    // As results come, the newest stays in view unless the user scrolled away from the end.
    // The view lays out its rows later than it is told of them, so the end is followed as the
    // scroll range grows, not as rows arrive.
    QScrollBar* resultsBar = ListView2->verticalScrollBar();
    // Following holds only while the bar sits at its maximum. Scrolling up turns it off, and
    // scrolling back to the end turns it on again.
    connect(resultsBar, &QScrollBar::valueChanged, this,
        [this, resultsBar](int value) { m_followNewestResult = value == resultsBar->maximum(); });
    // Example: at value 400 with maximum 400, new rows raise the maximum to 520, and the bar moves
    // to 520.
    connect(resultsBar, &QScrollBar::rangeChanged, this, [this, resultsBar](int, int maximum) {
        if (m_followNewestResult)
            resultsBar->setValue(maximum);
    });

    // ListView1 itself gets the filter for the Delete key, and its viewport gets it for double
    // clicks and drops. ListView2 needs it only on its viewport, for double clicks.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    ListView1->viewport()->setAcceptDrops(true);
    ListView2->viewport()->installEventFilter(this);

    // Every push button of the window shows the hand pointer, whether it is a command button or
    // not.
    for (QPushButton* button : findChildren<QPushButton*>())
        m_pointer->showHandOver(*button);
    for (QWidget* element :
        std::initializer_list<QWidget*>{this, Frame2, ListView1, ListView2, Text1, Text2})
        m_pointer->showArrowOver(*element);
}

void Form1::createMenus()
{
    // Each action is parented to and added to one list, which with ActionsContextMenu puts it only
    // in that list's own menu.
    const auto action = [this](const char* name, const char* caption, QWidget* list) {
        auto* made = new QAction(QString::fromUtf8(caption), list);
        made->setObjectName(QString::fromUtf8(name));
        list->addAction(made);
        return made;
    };
    TickAllResults = action("TickAllResults", "Tick all", ListView2);
    UntickAllResults = action("UntickAllResults", "Untick all", ListView2);
    CopySelectedResults = action("CopySelectedResults", "Copy selected rows", ListView2);
    ExportResults = action("ExportResults", "Export for spreadsheets\u2026", ListView2);
    OpenResultDocument = action("OpenResultDocument", "Open document", ListView2);
    ShowResultInFolder = action("ShowResultInFolder", "Show in folder", ListView2);
    OpenDocument = action("OpenDocument", "Open", ListView1);
    ShowDocumentInFolder = action("ShowDocumentInFolder", "Show in folder", ListView1);
    RemoveDocument = action("RemoveDocument", "Remove", ListView1);
    EditPreferences = action("EditPreferences", "Preferences\u2026", ListView1);
    // The document list holds the action; its shortcut works anywhere in the window.
    EditPreferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EditPreferences->setShortcutContext(Qt::WindowShortcut);
    connect(EditPreferences, &QAction::triggered, this, &Form1::EditPreferences_Click);
    ShowAbout = action("ShowAbout", "About Lindenmoor", ListView1);
    ShowAbout->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 opens About from anywhere in the window, as Ctrl+Comma does for Preferences.
    ShowAbout->setShortcutContext(Qt::WindowShortcut);
    connect(ShowAbout, &QAction::triggered, this, &Form1::ShowAbout_Click);
    connect(TickAllResults, &QAction::triggered, this, [this] { ListView2_TickAll(true); });
    connect(UntickAllResults, &QAction::triggered, this, [this] { ListView2_TickAll(false); });
    connect(CopySelectedResults, &QAction::triggered, this, &Form1::ListView2_CopySelected);
    connect(ExportResults, &QAction::triggered, this, &Form1::ListView2_Export);
    connect(
        OpenResultDocument, &QAction::triggered, this, [this] { ListView2_OpenDocument(false); });
    connect(
        ShowResultInFolder, &QAction::triggered, this, [this] { ListView2_OpenDocument(true); });
    connect(OpenDocument, &QAction::triggered, this, [this] { ListView1_OpenDocument(false); });
    connect(
        ShowDocumentInFolder, &QAction::triggered, this, [this] { ListView1_OpenDocument(true); });
    // Remove shares the double-click handler, so it removes the selected row.
    connect(RemoveDocument, &QAction::triggered, this, &Form1::ListView1_DblClick);
    // The lists' own menus: what needs a row waits for one.
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListView2->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto updateResultActions = [this] {
        const auto row = selectedRow(*ListView2);
        // A result with an empty source path cannot be opened, so both open actions need a
        // non-empty path.
        const bool known = row && !m_workspace.results().sourcePath(*row).empty();
        const bool any = m_workspace.results().count() > 0;
        // Tick, untick and export need at least one result and no run going on, while copying
        // needs only a selected row.
        for (QAction* each : {TickAllResults, UntickAllResults, ExportResults})
            each->setEnabled(any && !m_workspace.busy());
        CopySelectedResults->setEnabled(row.has_value());
        OpenResultDocument->setEnabled(known);
        ShowResultInFolder->setEnabled(known);
    };
    const auto updateDocumentActions = [this] {
        const bool row = selectedRow(*ListView1).has_value();
        for (QAction* each : {OpenDocument, ShowDocumentInFolder})
            each->setEnabled(row);
        // Opening or showing a document stays allowed during a run; removing a document and
        // editing preferences do not.
        RemoveDocument->setEnabled(row && !m_workspace.busy());
        EditPreferences->setEnabled(!m_workspace.busy());
    };
    connect(ListView2->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        updateResultActions);
    connect(m_resultsModel, &QAbstractItemModel::rowsInserted, this, updateResultActions);
    connect(m_resultsModel, &QAbstractItemModel::rowsRemoved, this, updateResultActions);
    connect(m_resultsModel, &QAbstractItemModel::modelReset, this, updateResultActions);
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        updateDocumentActions);
    // Document actions depend only on the selection and the busy state, so the removals and resets
    // that can drop the selection are the model signals watched.
    connect(m_documentModel, &QAbstractItemModel::rowsRemoved, this, updateDocumentActions);
    connect(m_documentModel, &QAbstractItemModel::modelReset, this, updateDocumentActions);
    // Both lambdas are copied into m_updateMenus, so setCommandsEnabled can refresh both menus
    // after each busy change.
    m_updateMenus = [updateResultActions, updateDocumentActions] {
        updateResultActions();
        updateDocumentActions();
    };
    // Run once now so that the actions start out right for the empty lists.
    m_updateMenus();
}

// Called by the workspace's busy listener with the opposite of busy. When disabling, the focused
// command button is kept in m_focusBeforeRun. When enabling, every button comes back and that
// button regains the focus, and then the menus are updated to the new busy state.
void Form1::setCommandsEnabled(bool enabled)
{
    // A button that is disabled gives its focus away; it gets it back when the run is over.
    if (!enabled) {
        // The window's own focus child: the window may not be the active one just now.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // Only a command button is remembered; a focused text box or list is not disabled here, so
        // it keeps its focus.
        if (focused
            && std::find(m_commandButtons.begin(), m_commandButtons.end(), focused)
                != m_commandButtons.end())
            m_focusBeforeRun = focused;
    }
    for (QPushButton* button : m_commandButtons)
        button->setEnabled(enabled);
    if (enabled && m_focusBeforeRun) {
        m_focusBeforeRun->setFocus();
        m_focusBeforeRun = nullptr;
    }
    if (m_updateMenus)
        m_updateMenus();
}

// Passes the step's name to onStartupStep and then runs the step. Any exception, whether from the
// hook or from the step, is caught so that the next step still runs.
template <class Step> void Form1::startupStep(const char* name, Step&& step) noexcept
{
    try {
        if (onStartupStep)
            onStartupStep(name);
        step();
    } catch (...) {
        // Start-up goes on whatever one of its steps meets; a failed step has no report.
    }
}

// Every step stands alone. A skin, cursor or splash that fails leaves the window usable, and the
// reader check runs last whatever happened before it.
void Form1::Form_Load()
{
    startupStep("closing flag", [&] { m_closing = false; });
    startupStep("skin", [&] { applySkinStep(*this, *SkinFramework1, m_programFolder); });
    startupStep("centring", [&] { centreOnScreen(*this); });
    // When loadHandCursor gives nothing, the pointer's hand cursor is left unchanged.
    startupStep("hand cursor", [&] {
        if (const std::optional<QCursor> hand = loadHandCursor(m_programFolder))
            m_pointer->setHandCursor(*hand);
    });
    startupStep("web visit", [&] {
        if (drawForWebVisit && drawForWebVisit() == kWinningDraw)
            m_platform.openWithShell(std::string(identity::kMakerWebAddress));
    });
    startupStep("splash", [&] {
        if (showSplash)
            showSplash();
    });
    startupStep("caption and icon", [&] {
        setWindowTitle(QString::fromUtf8(identity::kApplicationTitle));
        setWindowIcon(applicationIcon());
    });
    // Taken for this window so that the 7000-twip column width becomes pixels for it.
    const Twips twips = Twips::forWidget(*this);
    startupStep("document list column", [&] {
        m_documentModel->setHeaderText(QStringLiteral(" Word File(s)"));
        ListView1->header()->resizeSection(0, twips.x(kColumnWidth));
    });
    startupStep("results list column", [&] {
        m_resultsModel->setHeaderText(QStringLiteral("Results"));
        ListView2->header()->resizeSection(0, twips.x(kColumnWidth));
    });
    // The reader check comes after the window has its title, icon and list columns.
    startupStep("reader check", [&] { m_reader.CheckWordInstalled(); });
}

// The report's procedure name joins "Form1" with the handler's name, and failures go through the
// platform's reporting.
StepReport Form1::errorReport(std::string_view handler)
{
    return StepReport(procedureName("Form1", handler), reportThrough(m_platform));
}

// Gives the first row of the selection model's list, or none. With the extended selection of
// ListView2, that is not necessarily the topmost selected row.
std::optional<std::size_t> Form1::selectedRow(const QTreeView& list)
{
    const QModelIndexList selected = list.selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(selected.first().row());
}

void Form1::PushButton1_Click()
{
    StepReport report = errorReport("PushButton1_Click");
    addWordFiles(m_platform, m_workspace.documents(), report);
}

void Form1::PushButton7_Click()
{
    // Extract All Lines passes no search text.
    runLines(LineFilter::All, "PushButton7_Click", {});
}

void Form1::PushButton5_Click()
{
    runLines(LineFilter::Containing, "PushButton5_Click", Text1->text());
}

void Form1::PushButton8_Click()
{
    runLines(LineFilter::NotContaining, "PushButton8_Click", Text2->text());
}

// Gives false after a "No files added." message when the list is empty, or when the answer to the
// reader's cancel question is cancel. The caller passes its own step numbers, so each command
// reports under its own lines.
bool Form1::readyToRun(StepReport& report, int noFilesLine, int askLine)
{
    if (m_workspace.documents().count() == 0) {
        report.step(noFilesLine, [&] { showMessage(m_platform, "No files added."); });
        return false;
    }
    bool cancelled = false;
    report.step(askLine, [&] { cancelled = m_reader.AskCancelForRunningWord(); });
    return !cancelled;
}

// The order is: busy cursor, the file and reader checks, the run through a WindowRun that is given
// m_closing to look at, end(), telling the outcome, and "Done." only when the run completed.
void Form1::runLines(LineFilter filter, std::string_view handler, const QString& searchText)
{
    // The steps of the three commands that say something: "No files added." and "Done."
    // ("not containing" ends silently).
    const auto [noFilesLine, doneLine] = filter == LineFilter::All ? std::pair{140, 138}
        : filter == LineFilter::Containing                         ? std::pair{138, 136}
                                                                   : std::pair{136, 0};
    StepReport report = errorReport(handler);
    BusyCursor busy(*m_pointer);
    if (!readyToRun(report, noFilesLine, 104))
        return;
    WindowRun observer(*m_runStatus, report, [this] { return m_closing; });
    const RunOutcome outcome
        = lindenmoor::runLines(m_workspace, filter, toUtf8(searchText), observer);
    observer.end();
    tellRunEnd(m_platform, outcome, readerReportPlace(), observer.cancelledByUser());
    if (outcome.end == RunEnd::Completed && doneLine)
        report.step(doneLine, [&] { showMessage(m_platform, "Done."); });
}

// A refused command only beeps and reports nothing.
void Form1::refuse()
{
    QApplication::beep();
}

// The setBusy function holds busy by reference, so the optional must live in the caller until the
// command ends. Turning busy on emplaces a BusyRun, and turning it off resets it.
FolderRun Form1::folderRun(std::optional<BusyRun>& busy)
{
    // A scan lets window events in: the other commands wait for it like for any run.
    return {m_platform, m_workspace.documents(), [this] { m_platform.processEvents(); },
        [this, &busy](bool on) {
            if (on)
                busy.emplace(*m_pointer, m_workspace);
            else
                busy.reset();
        }};
}

// Each folder command gets a fresh, empty optional, which is filled only while its busy state is
// on.
void Form1::PushButton4_Click()
{
    StepReport report = errorReport("PushButton4_Click");
    std::optional<BusyRun> busy;
    addAllWordFilesInFolder(folderRun(busy), report);
}

void Form1::PushButton19_Click()
{
    StepReport report = errorReport("PushButton19_Click");
    std::optional<BusyRun> busy;
    loadSampleFiles(folderRun(busy), m_programFolder, report);
}

void Form1::PushButton14_Click()
{
    StepReport report = errorReport("PushButton14_Click");
    std::optional<BusyRun> busy;
    removeFilenames(folderRun(busy), true, report);
}

void Form1::PushButton15_Click()
{
    StepReport report = errorReport("PushButton15_Click");
    std::optional<BusyRun> busy;
    removeFilenames(folderRun(busy), false, report);
}

// The BusyRun is made before the paths are handled, so the whole addition runs as busy.
// eventFilter has already turned away drops made while busy.
void Form1::ListView1_Drop(const std::vector<std::string>& paths)
{
    std::optional<BusyRun> busy;
    busy.emplace(*m_pointer, m_workspace);
    addDroppedPaths(folderRun(busy), paths);
}

void Form1::PushButton12_Click()
{
    StepReport report = errorReport("PushButton12_Click");
    BusyCursor busy(*m_pointer);
    if (!readyToRun(report, 182, 106))
        return;
    WindowRun observer(*m_runStatus, report, [this] { return m_closing; });
    // The list is taken once, so that editing it during a long run cannot mix two lists.
    const RunOutcome outcome = runLineNumbers(m_workspace, toUtf8(Text5->text()), observer);
    observer.end();
    // A number list that cannot be read is reported as step 128 with its problem, and the run's
    // end message and "Done." are skipped.
    if (outcome.end == RunEnd::BadNumberList) {
        report.fail(128, outcome.problem);
        return;
    }
    tellRunEnd(m_platform, outcome, {report.procedure(), 120}, observer.cancelledByUser());
    if (outcome.end == RunEnd::Completed)
        report.step(180, [&] { showMessage(m_platform, "Done."); });
}

void Form1::PushButton11_Click()
{
    StepReport report = errorReport("PushButton11_Click");
    report.step(100, [&] { showMessage(m_platform, lineNumberHelpText()); });
}

// Form2 is made on first use and kept in m_form2, so later clicks show the same window again.
void Form1::PushButton3_Click()
{
    StepReport report = errorReport("PushButton3_Click");
    report.step(100, [&] {
        if (!m_form2)
            m_form2 = std::make_unique<Form2>(m_platform, m_workspace, *this, m_programFolder);
        m_form2->showModal();
    });
}

void Form1::PushButton2_Click()
{
    StepReport report = errorReport("PushButton2_Click");
    report.step(100, [&] { showMessage(m_platform, betweenHelpText()); });
}

void Form1::PushButton17_Click()
{
    StepReport report = errorReport("PushButton17_Click");
    report.step(100, [&] {
        if (!m_form3)
            m_form3 = std::make_unique<Form3>(m_platform, m_workspace, *this, m_programFolder);
        m_form3->showModal();
    });
}

void Form1::PushButton18_Click()
{
    StepReport report = errorReport("PushButton18_Click");
    report.step(100, [&] { showMessage(m_platform, textSetsHelpText()); });
}

void Form1::setResultsCaption(const std::string& caption)
{
    m_resultsModel->setHeaderText(toQString(caption));
}

QString Form1::resultsCaption() const
{
    return m_resultsModel->headerText();
}

void Form1::setMainPointerNormal()
{
    m_pointer->set(MousePointer::Default);
}

void Form1::PushButton6_Click()
{
    runOutput("PushButton6_Click", saveResultsAsText);
}

void Form1::PushButton10_Click()
{
    runOutput("PushButton10_Click", saveResultsCommaDelimited);
}

void Form1::PushButton13_Click()
{
    runOutput("PushButton13_Click", copyResultsToClipboard);
}

void Form1::runOutput(
    std::string_view handler, void (*command)(const OutputRun& run, StepReport& report))
{
    // A save started from another save's yield goes on to the file channel, which refuses it
    // with a report; while anything else runs, the saves are refused like every command.
    if (m_workspace.busy() && !m_workspace.fileChannel().busy()) {
        refuse();
        return;
    }
    StepReport report = errorReport(handler);
    // The columns, the callbacks and the Workspace::Run are locals of this call, so they end when
    // the command returns.
    const ResultsColumns results(m_workspace.results());
    std::optional<BusyCursor> busy;
    // Here setBusy only swaps the pointer through a BusyCursor; unlike folderRun, it makes no
    // BusyRun.
    const OutputRun run{m_platform, results, m_workspace.fileChannel(),
        [this] { m_platform.processEvents(); },
        [&](bool on) {
            if (on)
                busy.emplace(*m_pointer);
            else
                busy.reset();
        }};
    const Workspace::Run running(m_workspace);
    command(run, report);
}

// Clearing goes through the list's listener, which resets the model, and the reset in turn updates
// the document actions.
void Form1::PushButton16_Click()
{
    StepReport report = errorReport("PushButton16_Click");
    report.step(100, [&] { m_workspace.documents().clear(); });
}

void Form1::PushButton9_Click()
{
    StepReport report = errorReport("PushButton9_Click");
    report.step(100, [&] { m_workspace.results().clear(); });
}

void Form1::ListView2_TickAll(bool ticked)
{
    ResultsList& results = m_workspace.results();
    results.setAllTicked(ticked);
    // The view is told of the rows it shows: told of a million, it would look at each of them
    // (a tenth of a second), and the others are drawn from the list when scrolled to anyway.
    const QRect shown = ListView2->viewport()->rect();
    const QModelIndex first = ListView2->indexAt(shown.topLeft());
    // An empty list has no row at the top of the viewport, so nothing is told to the view.
    if (!first.isValid())
        return;
    QModelIndex last = ListView2->indexAt(shown.bottomLeft());
    // When the viewport's bottom lies below the last row, the last row ends the range. For
    // example, with 3 rows in a taller view, rows 0 to 2 are told.
    if (!last.isValid())
        last = m_resultsModel->index(m_resultsModel->rowCount() - 1);
    emit m_resultsModel->dataChanged(first, last, {Qt::CheckStateRole});
}

// Rows are sorted so the clipboard follows the list's order, not the order they were selected in.
// Each row ends with CR LF, and nothing is copied when no row is selected.
void Form1::ListView2_CopySelected()
{
    QModelIndexList selected = ListView2->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::string text;
    for (const QModelIndex& index : selected) {
        text.append(m_workspace.results().text(static_cast<std::size_t>(index.row())));
        text.append("\r\n");
    }
    if (!text.empty())
        m_platform.setClipboardText(text);
}

// Holds a Workspace::Run during the export, as runOutput does, but refuses whenever the workspace
// is busy, whether or not the file channel is busy.
void Form1::ListView2_Export()
{
    if (m_workspace.busy()) {
        refuse();
        return;
    }
    StepReport report = errorReport("ExportResults");
    std::optional<BusyCursor> busy;
    const Workspace::Run running(m_workspace);
    exportForSpreadsheets(
        m_platform, m_workspace.results(), m_workspace.fileChannel(),
        [&](bool on) {
            if (on)
                busy.emplace(*m_pointer);
            else
                busy.reset();
        },
        report);
}

// Opens the path, or with itsFolder the folder that holds it. For example, "/home/a/b.doc" opens
// "/home/a", "/b.doc" opens "/", and a bare "b.doc" opens ".".
void Form1::openWithDesktop(const std::string& path, bool itsFolder)
{
    if (path.empty())
        return;
    std::string target = path;
    if (itsFolder) {
        const std::size_t slash = target.find_last_of('/');
        target = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    }
    m_platform.openWithShell(target);
}

void Form1::ListView2_OpenDocument(bool itsFolder)
{
    // A result without a source path gives an empty string, which openWithDesktop ignores.
    if (const auto row = selectedRow(*ListView2))
        openWithDesktop(std::string(m_workspace.results().sourcePath(*row)), itsFolder);
}

void Form1::ListView1_OpenDocument(bool itsFolder)
{
    if (const auto row = selectedRow(*ListView1))
        openWithDesktop(m_workspace.documents().text(*row), itsFolder);
}

// The removal gestures never report: with nothing selected they do nothing.
void Form1::ListView1_DblClick()
{
    if (const auto row = selectedRow(*ListView1))
        m_workspace.documents().remove(*row);
}

// Only Delete removes a row; other keys do nothing here.
void Form1::ListView1_KeyDown(int key)
{
    if (key == Qt::Key_Delete)
        ListView1_DblClick();
}

// The double-clicked result is removed from the results list itself, not only from the view.
void Form1::ListView2_DblClick()
{
    if (const auto row = selectedRow(*ListView2))
        m_workspace.results().remove(*row);
}

// Handles double clicks on both lists, and file drags, drops and the Delete key on the document
// list. Each of these events is consumed here, and every other event goes on to QWidget.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Taken here, not passed on: the view would otherwise select the row that moved up.
        if (watched == ListView1->viewport()) {
            ListView1_DblClick();
            return true;
        }
        if (watched == ListView2->viewport()) {
            ListView2_DblClick();
            return true;
        }
    }
    if (watched == ListView1->viewport()
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // Only files may be dropped: text, web links and anything else are refused while
        // dragging.
        auto* drag = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drag->mimeData()->urls();
        // A drag that holds any URL other than a local file is refused as a whole, and so is any
        // drag while the workspace is busy.
        const bool files = !urls.isEmpty()
            && std::all_of(
                urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
        if (files && !m_workspace.busy())
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Drag events are consumed either way, so the view's own drag handling never sees them.
        return true;
    }
    if (watched == ListView1->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Busy is checked again at the drop, since the workspace may have become busy after the
        // drag was accepted.
        if (m_workspace.busy()) {
            drop->ignore();
            return true;
        }
        std::vector<std::string> paths;
        // Only local files are kept, so a URL of any other kind is left out of the paths.
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths.push_back(toUtf8(url.toLocalFile()));
        // The drop is accepted before the paths are added, so the drag source gets its answer
        // before a long scan begins.
        drop->acceptProposedAction();
        ListView1_Drop(paths);
        return true;
    }
    // Delete is caught on ListView1 itself, not on its viewport.
    if (event->type() == QEvent::KeyPress && watched == ListView1) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            ListView1_KeyDown(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// m_closing is set first, so running commands and the secondary windows see it during the two
// processEvents calls. The program is then ended through the platform.
void Form1::closeEvent(QCloseEvent* event)
{
    // The close is never refused. The secondary windows see the flag and close for real.
    m_closing = true;
    m_platform.processEvents();
    m_platform.processEvents();
    event->accept();
    m_platform.endProgram();
}

} // namespace lindenmoor
