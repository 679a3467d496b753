#include "word/document_reader.h"

#include "common/file_bytes.h"
#include "common/reading_budget.h"
#include "word/compound_file.h"
#include "word/doc_reader.h"
#include "word/document_format.h"
#include "word/document_text_builder.h"
#include "word/docx_reader.h"
#include "word/odt_reader.h"
#include "word/plain_text_reader.h"
#include "word/read_errors.h"
#include "word/reader_limits.h"
#include "word/rtf_reader.h"
#include "word/zip_archive.h"

namespace lindenmoor {

namespace {

void readCompoundFile(std::string_view bytes, TextSink& sink)
{
    const CompoundFile file(bytes);
    if (file.hasStream("WordDocument")) {
        readWordBinary(file, sink);
        return;
    }
    // A password-protected package keeps its content in this stream.
    if (file.hasStream("EncryptedPackage"))
        throwProtected();
    if (file.hasStream("Workbook") || file.hasStream("Book"))
        throwNotWordDocument("the file is a spreadsheet");
    if (file.hasStream("PowerPoint Document"))
        throwNotWordDocument("the file is a presentation");
    throwNotWordDocument("the compound file holds no Word document");
}

} // namespace

bool isWordprocessingPackage(const ZipArchive& package)
{
    return package.contains("[Content_Types].xml") || package.contains("_rels/.rels");
}

void readPackage(const ZipArchive& package, TextSink& sink)
{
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

void readDocument(std::string_view bytes, TextSink& sink)
{
    const DocumentReadScope scope;
    if (bytes.empty())
        return; // word processors open a file of no bytes as an empty document
    const SniffedFormat sniffed = sniffFormat(bytes);
    switch (sniffed.format) {
    case FileFormat::Zip:
        readPackage(ZipArchive(bytes), sink);
        break;
    case FileFormat::CompoundFile:
        readCompoundFile(bytes, sink);
        break;
    case FileFormat::Rtf:
        readRtf(bytes, sink);
        break;
    case FileFormat::FlatOpenDocument:
        readFlatOpenDocument(bytes, sink);
        break;
    case FileFormat::WordXml:
        throw Error("Word XML documents (Word 2003 XML, flat XML packages) are not supported");
    case FileFormat::PlainText:
        readPlainText(bytes, sink);
        break;
    case FileFormat::Other:
        throwNotWordDocument("the file is " + sniffed.description);
    }
}

DocumentText documentFromBytes(std::string_view bytes, TextParts parts)
{
    const DocumentReadScope scope; // before the builder, which draws on it
    DocumentTextBuilder builder(parts);
    readDocument(bytes, builder);
    return builder.finishDocument();
}

std::string documentTextFromBytes(std::string_view bytes, TextParts parts)
{
    return documentFromBytes(bytes, parts).text;
}

DocumentText readDocumentText(const std::string& path, TextParts parts)
{
    const DocumentReadScope scope;
    BudgetedBytes memory;
    const std::string bytes = readFileBytes(path, limits::kMaxFileBytes, &memory);
    return documentFromBytes(bytes, parts);
}

} // namespace lindenmoor
