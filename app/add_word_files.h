#pragma once

#include "common/platform.h"

namespace lindenmoor {

class DocumentList;
class StepReport;

// The open dialog of "Add Word File(s)": several files at once, Word documents first.
FileDialogRequest addWordFilesDialog();

// "Add Word File(s)": asks for files and appends their full paths in the dialog's order.
// A cancelled dialog changes nothing. Each failing step is reported through report.
void addWordFiles(Platform& platform, DocumentList& documents, StepReport& report);

} // namespace lindenmoor
