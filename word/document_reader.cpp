/*
 * Turns a document's bytes into text through a TextSink. readDocument sniffs the format, gives the
 * bytes to that format's reader, and returns a short name for what the file was. documentFromBytes
 * uses a DocumentTextBuilder as the sink, adds an embedded-document reader only when embedded
 * parts are asked for, and then stamps the format onto the finished text. readDocumentText loads
 * the file first. Each entry point opens a DocumentReadScope, so nested calls each hold one.
 */
#include "word/document_reader.h"

#include "common/file_bytes.h"
#include "common/reading_budget.h"
#include "word/doc/doc_reader.h"
#include "word/document_format.h"
#include "word/docx/flat_package.h"
#include "word/docx/package_reader.h"
#include "word/embedded_objects.h"
#include "word/html/html_reader.h"
#include "word/html/web_archive.h"
#include "word/model/document_text_builder.h"
#include "word/odt/odt_reader.h"
#include "word/rtf/rtf_reader.h"
#include "word/shared/compound_file.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/zip_archive.h"
#include "word/text/plain_text_reader.h"
#include "word/wordml/word2003_reader.h"

namespace lindenmoor {

namespace {

void readCompoundFile(std::string_view bytes, TextSink& sink)
{
    const CompoundFile file(bytes);
    // A password-protected package keeps its content in this stream; some writers put a
    // WordDocument stream beside it that holds no document.
    if (file.hasStream("EncryptedPackage"))
        throwProtected();
    if (file.hasStream("WordDocument")) {
        readWordBinary(file, sink);
        return;
    }
    // A compound file from another office program gets a message naming what it is instead of the
    // general one.
    if (file.hasStream("Workbook") || file.hasStream("Book"))
        throwNotWordDocument("the file is a spreadsheet");
    if (file.hasStream("PowerPoint Document"))
        throwNotWordDocument("the file is a presentation");
    throwNotWordDocument("the compound file holds no Word document");
}

} // namespace

std::string_view readDocument(std::string_view bytes, TextSink& sink, std::string_view textEncoding)
{
    const DocumentReadScope scope;
    if (bytes.empty())
        return "text"; // word processors open a file of no bytes as an empty document
    const SniffedFormat sniffed = sniffFormat(bytes);
    switch (sniffed.format) {
    case FileFormat::Zip: {
        const ZipArchive package(bytes);
        readPackage(package, sink);
        // Both package kinds are read by readPackage, and the content.xml entry alone decides
        // whether the name is odt or docx.
        return package.contains("content.xml") ? "odt" : "docx";
    }
    case FileFormat::CompoundFile:
        readCompoundFile(bytes, sink);
        return "doc";
    case FileFormat::Rtf:
        readRtf(bytes, sink);
        return "rtf";
    case FileFormat::FlatOpenDocument:
        readFlatOpenDocument(bytes, sink);
        return "fodt";
    case FileFormat::Html:
        readHtml(bytes, {}, sink);
        return "html";
    case FileFormat::WebArchive:
        readWebArchive(bytes, sink);
        return "mht";
    case FileFormat::Word2003Xml:
        readWord2003Xml(bytes, sink);
        return "xml";
    case FileFormat::FlatPackage: {
        const std::string zip = zipOfFlatPackage(bytes);
        // The rebuilt zip is charged against the budget while the package is read; the file is
        // reported as xml because that is what it was on disk.
        const BudgetedBytes memory(zip.capacity());
        readPackage(ZipArchive(zip), sink);
        return "xml";
    }
    case FileFormat::PlainText:
        // textEncoding is used only here: every other format carries its own encoding.
        readPlainText(bytes, textEncoding, sink);
        return "text";
    case FileFormat::Other:
        break;
    }
    throwNotWordDocument("the file is " + sniffed.description);
}

DocumentText documentFromBytes(
    std::string_view bytes, TextParts parts, std::string_view textEncoding)
{
    const DocumentReadScope scope; // before the builder, which draws on it
    DocumentTextBuilder builder(parts);
    // embedded is always built, but it is given to the builder only when asked for, and it lives
    // on this frame until the builder has finished.
    EmbeddedDocuments embedded(parts);
    if (parts.has(TextPart::Embedded))
        builder.setEmbeddedReader(&embedded);
    const std::string_view format = readDocument(bytes, builder, textEncoding);
    // The builder never learns the format, so it is set on the result afterwards.
    DocumentText document = builder.finishDocument();
    document.format = format;
    return document;
}

std::string documentTextFromBytes(
    std::string_view bytes, TextParts parts, std::string_view textEncoding)
{
    // Only the text is kept; the row ends and the format name are dropped.
    return documentFromBytes(bytes, parts, textEncoding).text;
}

DocumentText readDocumentText(
    const std::string& path, TextParts parts, std::string_view textEncoding)
{
    // The scope is opened before memory, so the file's bytes are counted under it;
    // documentFromBytes opens another scope inside.
    const DocumentReadScope scope;
    BudgetedBytes memory;
    const std::string bytes = readFileBytes(path, limits::kMaxFileBytes, &memory);
    return documentFromBytes(bytes, parts, textEncoding);
}

} // namespace lindenmoor
