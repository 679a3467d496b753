/*
 * Reads the properties a document stores about itself by sniffing its bytes and passing each
 * recognised format to that format's properties reader. Container formats (zip, compound file,
 * flat package, web archive) are opened first, and their inner content is read from there.
 * readDocumentProperties loads the file under a read scope and passes the bytes to
 * documentPropertiesFromBytes, which opens a scope of its own. An empty file or plain text gives
 * empty properties, and any other unrecognised content throws.
 */
#include "word/document_properties_reader.h"

#include "common/file_bytes.h"
#include "common/reading_budget.h"
#include "word/doc/summary_information.h"
#include "word/document_format.h"
#include "word/docx/flat_package.h"
#include "word/docx/package_properties.h"
#include "word/docx/package_reader.h"
#include "word/html/html_properties.h"
#include "word/html/office_properties.h"
#include "word/html/web_archive.h"
#include "word/odt/odt_meta.h"
#include "word/rtf/rtf_info.h"
#include "word/shared/compound_file.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/zip_archive.h"

namespace lindenmoor {

namespace {

DocumentProperties packageProperties(const ZipArchive& package)
{
    // A wordprocessing package gives its core and extended properties, and a zip with a mimetype
    // entry is read as OpenDocument; any other zip is not a Word document.
    if (isWordprocessingPackage(package))
        return readPackageProperties(package);
    if (package.contains("mimetype"))
        return readOpenDocumentProperties(package);
    throwNotWordDocument("the file is a zip archive");
}

DocumentProperties compoundFileProperties(std::string_view bytes)
{
    const CompoundFile file(bytes);
    // The encrypted stream is checked before WordDocument, so a protected file is reported as
    // protected even when it also has a WordDocument stream.
    if (file.hasStream("EncryptedPackage"))
        throwProtected();
    if (!file.hasStream("WordDocument"))
        throwNotWordDocument("the compound file holds no Word document");
    return readSummaryInformation(file);
}

} // namespace

DocumentProperties documentPropertiesFromBytes(std::string_view bytes)
{
    const DocumentReadScope scope;
    // A file of no bytes has no properties, and this is not an error.
    if (bytes.empty())
        return {};
    const SniffedFormat sniffed = sniffFormat(bytes);
    switch (sniffed.format) {
    case FileFormat::Zip:
        return packageProperties(ZipArchive(bytes));
    case FileFormat::CompoundFile:
        return compoundFileProperties(bytes);
    case FileFormat::Rtf:
        return readRtfProperties(bytes);
    case FileFormat::FlatOpenDocument:
        return readFlatOpenDocumentProperties(bytes);
    case FileFormat::Html:
        return readHtmlProperties(bytes, {});
    case FileFormat::WebArchive: {
        const WebArchivePage page = webArchivePage(bytes);
        // The page's HTML buffer is charged against the reading budget while memory lives, which
        // spans the properties read from it.
        const BudgetedBytes memory(page.html.capacity());
        return readHtmlProperties(page.html, page.charset);
    }
    case FileFormat::Word2003Xml: {
        DocumentProperties properties;
        readOfficeProperties("the document", bytes, properties);
        return properties;
    }
    case FileFormat::FlatPackage: {
        const std::string zip = zipOfFlatPackage(bytes);
        // The zip rebuilt from the flat package is charged against the budget for as long as it is
        // read.
        const BudgetedBytes memory(zip.capacity());
        return readPackageProperties(ZipArchive(zip));
    }
    case FileFormat::PlainText:
        return {};
    case FileFormat::Other:
        break;
    }
    // Only FileFormat::Other reaches this line, and the message ends with the sniffer's own
    // description of the bytes.
    throwNotWordDocument("the file is " + sniffed.description);
}

DocumentProperties readDocumentProperties(const std::string& path)
{
    const DocumentReadScope scope;
    BudgetedBytes memory;
    // The read is capped at kMaxFileBytes, and memory, declared before bytes, counts them for as
    // long as they are read.
    const std::string bytes = readFileBytes(path, limits::kMaxFileBytes, &memory);
    return documentPropertiesFromBytes(bytes);
}

} // namespace lindenmoor
