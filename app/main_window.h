#pragma once

#include "extract/line_extraction.h"
#include "extract/main_window_link.h"
#include "extract/workspace.h"
#include "ui/window_pointer.h"
#include "word/word_reader.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace lindenmoor {

class DocumentListModel;
class Form2;
class Form3;
class Platform;
class ResultsModel;
class RunStatus;
class SkinFramework;
class StepReport;
class BusyCursor;
class WindowPointer;
struct FolderRun;
struct OutputRun;

// The main window: the document list and its commands on the left, the results list, its
// options and its output commands on the right, over the workspace's lists. Closing it ends
// the program.
class Form1 : public QWidget, public MainWindowLink {
    Q_OBJECT
public:
    // workspace outlives the window; programFolder holds the executable and the program's own
    // files beside it.
    Form1(Platform& platform, Workspace& workspace, std::string programFolder,
        QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up, in its fixed order: the closing flag, the skin, centring, the hand cursor, the
    // web visit, the splash, caption and icon, both list columns, the reader check. Nothing
    // that fails here stops the program or says anything; only the reader check may speak.
    void Form_Load();

    // What start-up calls out to; tests replace them.
    std::function<int()> drawForWebVisit; // 1 to 100; 7 opens the maker's web page
    std::function<void()> showSplash; // shows the splash and returns when it has gone
    std::function<void(const char* step)> onStartupStep; // told of each step as it runs
    // The skin component; the program's own unless a test puts another in.
    std::unique_ptr<SkinFramework> SkinFramework1;

    Workspace& workspace() noexcept { return m_workspace; }
    DocumentList& documents() noexcept { return m_workspace.documents(); }
    ResultsList& results() noexcept { return m_workspace.results(); }
    Platform& platform() noexcept { return m_platform; }
    const std::string& programFolder() const noexcept { return m_programFolder; }

    // What the secondary windows' runs show here.
    void setResultsCaption(const std::string& caption) override;
    QString resultsCaption() const;
    void setMainPointerNormal() override;

    // The secondary windows, made the first time they are shown; null before.
    Form2* form2() const noexcept { return m_form2.get(); }
    Form3* form3() const noexcept { return m_form3.get(); }

    // Yes once the window has begun to close; the other windows read it.
    bool closing() const noexcept override { return m_closing; }
    WindowPointer& pointer() noexcept { return *m_pointer; }

    // Controls, named as the layout names them.
    QTreeView* ListView1;
    QPushButton* PushButton1;
    QPushButton* PushButton4;
    QPushButton* PushButton16;
    QPushButton* PushButton19;
    QPushButton* PushButton14;
    QPushButton* PushButton15;
    QPushButton* PushButton7;
    QPushButton* PushButton5;
    QLineEdit* Text1;
    QPushButton* PushButton8;
    QLineEdit* Text2;
    QPushButton* PushButton11;
    QPushButton* PushButton12;
    QLineEdit* Text5;
    QPushButton* PushButton2;
    QPushButton* PushButton3;
    QPushButton* PushButton18;
    QPushButton* PushButton17;
    QGroupBox* Frame2;
    QCheckBox* Check14;
    QCheckBox* Check1;
    QTreeView* ListView2;
    QPushButton* PushButton6;
    QPushButton* PushButton10;
    QPushButton* PushButton13;
    QPushButton* PushButton9;

    // The results list's menu (right-click) and the document list's.
    QAction* TickAllResults;
    QAction* UntickAllResults;
    QAction* CopySelectedResults;
    QAction* ExportResults; // "Export for spreadsheets…"
    QAction* OpenResultDocument;
    QAction* ShowResultInFolder;
    QAction* OpenDocument;
    QAction* ShowDocumentInFolder;
    QAction* RemoveDocument;
    QAction* EditPreferences; // "Preferences…", also Ctrl+Comma anywhere in the window
    QAction* ShowAbout; // "About Lindenmoor", also F1 anywhere in the window

    // "Add Word File(s)"
    void PushButton1_Click();
    // "Extract All Lines", "Extract All Lines Containing This Text:",
    // "Extract All Lines Not Contain. This Text:"
    void PushButton7_Click();
    void PushButton5_Click();
    void PushButton8_Click();
    // The status area of long runs, with its Cancel button.
    RunStatus* runStatus() const noexcept { return m_runStatus; }
    bool commandRunning() const noexcept { return m_workspace.busy(); }

    // "Add All Word File(s) In Folder", "Load Sample/Example Files"
    void PushButton4_Click();
    void PushButton19_Click();
    // "Remove Filenames Containing X", "Remove Filenames Not Cont. X"
    void PushButton14_Click();
    void PushButton15_Click();
    // Files and folders dropped on the document list.
    void ListView1_Drop(const std::vector<std::string>& paths);
    // "Extract Lines By Number:" and its "Help >"
    void PushButton12_Click();
    void PushButton11_Click();
    // "Clear List"
    void PushButton16_Click();
    // "Extract Between X and Y (Repeatedly)" and its "Help >"
    void PushButton3_Click();
    void PushButton2_Click();
    // "Extract Lines Containing These Text Sets" and its "Help >"
    void PushButton17_Click();
    void PushButton18_Click();
    // "Save Results As Text File", "Save As Comma Delimited", "Copy Results To Clipboard"
    void PushButton6_Click();
    void PushButton10_Click();
    void PushButton13_Click();
    // "Clear Results"
    void PushButton9_Click();
    // Double-click and Delete on the document list remove its selected entry.
    void ListView1_DblClick();
    void ListView1_KeyDown(int key);
    // Double-click on the results list removes its selected entry.
    void ListView2_DblClick();

    // The menus' commands. Opening and showing go through the desktop with the document's path.
    void ListView2_TickAll(bool ticked);
    void ListView2_CopySelected();
    void ListView2_Export();
    void ListView2_OpenDocument(bool itsFolder);
    void ListView1_OpenDocument(bool itsFolder);
    // The preferences dialog: what the next runs read and how they match; saved when accepted.
    void EditPreferences_Click();
    // Shows in the results options' caption what the runs read and match unlike the default.
    void showSearchPreferences();
    // The version, the licence and the libraries the program runs with.
    void ShowAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    // Shows which commands may be given: none while any command runs.
    void setCommandsEnabled(bool enabled);
    void openWithDesktop(const std::string& path, bool itsFolder);
    template <class Step> void startupStep(const char* name, Step&& step) noexcept;
    void connectHandlers();
    StepReport errorReport(std::string_view handler);
    void runLines(LineFilter filter, std::string_view handler, const QString& searchText);
    // Whether a main-window run over the documents may start: there are documents (else the
    // message at noFilesLine) and the user does not rather close a running word processor.
    bool readyToRun(StepReport& report, int noFilesLine, int askLine);
    // The busy pointer and a running command, together: what a scan holds while it works.
    struct BusyRun {
        BusyRun(WindowPointer& pointer, Workspace& workspace)
            : cursor(pointer)
            , run(workspace)
        {
        }
        BusyCursor cursor;
        Workspace::Run run;
    };
    FolderRun folderRun(std::optional<BusyRun>& busy);
    // A button handler that does nothing (but beep) while a command runs, here or in another
    // window.
    template <class Handler> auto refusedWhileRunning(Handler handler)
    {
        return [this, handler] {
            if (m_workspace.busy()) {
                refuse();
                return;
            }
            (this->*handler)();
        };
    }
    void refuse();
    // Runs one of the output commands, unless another command is running.
    void runOutput(
        std::string_view handler, void (*command)(const OutputRun& run, StepReport& report));
    static std::optional<std::size_t> selectedRow(const QTreeView& list);

    Platform& m_platform;
    Workspace& m_workspace;
    WordReader m_reader;
    std::string m_programFolder;
    DocumentListModel* m_documentModel = nullptr;
    ResultsModel* m_resultsModel = nullptr;
    WindowPointer* m_pointer = nullptr;
    bool m_closing = false;
    RunStatus* m_runStatus = nullptr;
    std::vector<QPushButton*> m_commandButtons;
    int m_busyListener = -1;
    bool m_followNewestResult = true; // the results list shows its end, and keeps showing it
    std::function<void()> m_updateMenus; // which menu commands may be given now
    QPushButton* m_focusBeforeRun = nullptr;
    std::unique_ptr<Form2> m_form2;
    std::unique_ptr<Form3> m_form3;
};

} // namespace lindenmoor
