/*
 * Sends a zip package to the WordprocessingML or OpenDocument reader, depending on which marker
 * parts it holds. Any other zip is rejected as not a word-processing document.
 */
#include "word/docx/package_reader.h"

#include "word/docx/docx_reader.h"
#include "word/odt/odt_reader.h"
#include "word/shared/read_errors.h"
#include "word/shared/zip_archive.h"

namespace lindenmoor {

bool isWordprocessingPackage(const ZipArchive& package)
{
    return package.contains("[Content_Types].xml") || package.contains("_rels/.rels");
}

void readPackage(const ZipArchive& package, TextSink& sink)
{
    // Either marker part is enough. Because this test comes first, a package that also has a
    // mimetype entry is read as WordprocessingML.
    if (isWordprocessingPackage(package)) {
        readWordprocessingML(package, sink);
        return;
    }
    if (package.contains("mimetype")) {
        readOpenDocumentPackage(package, sink);
        return;
    }
    throwNotWordDocument("the file is a zip archive");
}

} // namespace lindenmoor
