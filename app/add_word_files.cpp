/*
 * Runs the Add Word File(s) command. The open dialog starts in the folder last used for adding
 * files, and the folder of the first chosen path is remembered for next time. The paths are then
 * moved into the document list in the order the dialog returned them. Each platform call and each
 * append is its own numbered step of the caller's report.
 */
#include "app/add_word_files.h"

#include "app/dialog_folders.h"
#include "common/step_report.h"
#include "documents/document_list.h"

namespace lindenmoor {

FileDialogRequest addWordFilesDialog()
{
    // Description and pattern pairs are joined by '|', and several patterns in one pair are
    // separated by ';'.
    return {"Add File(s) - Use Ctrl & Shift to select multiple files",
        "Word Documents (*.do*)|*.do*"
        "|Every Document Lindenmoor Reads|*.doc;*.dot;*.docx;*.docm;*.dotx;*.dotm;*.xml;*.rtf;"
        "*.odt;*.ott;*.fodt;*.htm;*.html;*.xhtml;*.mht;*.mhtml;*.txt"
        "|Word 6.0 to 2003 Documents|*.doc;*.dot"
        "|Word XML|*.xml|Rich Text|*.rtf|OpenDocument Text|*.odt;*.ott;*.fodt"
        "|Web Pages|*.htm;*.html;*.xhtml;*.mht;*.mhtml|Text Files|*.txt|All Files (*.*)|*.*"};
}

void addWordFiles(Platform& platform, DocumentList& documents, StepReport& report)
{
    std::vector<std::string> paths;
    report.step(108, [&] {
        FileDialogRequest dialog = addWordFilesDialog();
        dialog.startFolder = lastDialogFolder(platform, DialogFolder::AddFiles);
        paths = platform.openFileNames(dialog);
    });
    if (paths.empty())
        return;
    rememberDialogFolder(platform, DialogFolder::AddFiles, paths.front());
    if (paths.size() == 1) {
        report.step(118, [&] { documents.add(std::move(paths.front())); });
        return;
    }
    for (std::string& path : paths)
        report.step(132, [&] { documents.add(std::move(path)); });
}

} // namespace lindenmoor
