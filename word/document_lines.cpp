/*
 * Turns a document's bytes into laid-out lines. sniffFormat judges the format from the bytes
 * alone; each branch then sets a page text width and font through startWithDefaults and hands the
 * bytes to that format's reader, which feeds the same LayoutBuilder. builder.finish(lineLimit)
 * gives the result. Packages, whether zipped or rebuilt from a flat XML package, share
 * layOutPackage. readDocumentLines reads a file from disk under a DocumentReadScope and a
 * BudgetedBytes, then passes its bytes on.
 */
#include "word/document_lines.h"

#include "common/file_bytes.h"
#include "common/reading_budget.h"
#include "word/doc/doc_layout_reader.h"
#include "word/document_format.h"
#include "word/document_reader.h"
#include "word/docx/docx_layout_reader.h"
#include "word/docx/flat_package.h"
#include "word/docx/package_reader.h"
#include "word/html/html_reader.h"
#include "word/html/web_archive.h"
#include "word/layout/font_catalog.h"
#include "word/layout/layout_builder.h"
#include "word/odt/odt_layout_reader.h"
#include "word/rtf/rtf_layout_reader.h"
#include "word/shared/compound_file.h"
#include "word/shared/reader_limits.h"
#include "word/shared/zip_archive.h"
#include "word/wordml/word2003_layout_reader.h"

namespace lindenmoor {

namespace {

// textWidth is in twips: 1440 to the inch, so 11906 - 2 * 1134 gives 9638 for A4 less two 2 cm
// margins.
struct PageDefaults {
    int textWidth;
    RunFormat format;
};

// halfPoints counts half points: 20 is 10 pt and 24 is 12 pt.
RunFormat font(std::string family, int halfPoints)
{
    RunFormat format;
    format.family = std::move(family);
    format.halfPoints = halfPoints;
    return format;
}

// What each format's reader cannot tell yet: the page and the font its documents usually
// have. Word's binary, RTF and Word 2003 XML defaults are a Letter page with 1.25" margins; a
// text file opens in Word's normal template; OpenDocument's default page is A4 with 2 cm
// margins.
PageDefaults defaultsFor(FileFormat format, bool openDocument)
{
    // Zip, FlatPackage, FlatOpenDocument, Html, WebArchive and Other reach the default case, where
    // openDocument alone picks between the two fonts.
    switch (format) {
    case FileFormat::CompoundFile:
        return {kDefaultTextWidth, font("Times New Roman", 20)};
    case FileFormat::Rtf:
        return {kDefaultTextWidth, font("Times New Roman", 24)};
    case FileFormat::Word2003Xml:
        return {kDefaultTextWidth, word2003DefaultRunFormat()};
    case FileFormat::PlainText:
        return {kDefaultPageWidth - 2 * 1440, font("Calibri", 22)};
    default:
        if (openDocument)
            return {11906 - 2 * 1134, font("Liberation Serif", 24)};
        return {kDefaultTextWidth, font("Times New Roman", 20)};
    }
}

} // namespace

std::string documentLinesFromBytes(
    std::string_view bytes, std::size_t lineLimit, std::string_view textEncoding)
{
    const DocumentReadScope scope; // before the builder, which draws on it
    LayoutBuilder builder(FontCatalog::shared());
    const FileFormat format = sniffFormat(bytes).format;
    const auto startWithDefaults = [&](bool openDocument) {
        const PageDefaults defaults = defaultsFor(format, openDocument);
        builder.setDefaultSectionWidth(defaults.textWidth);
        builder.setRunFormat(defaults.format);
    };
    const auto layOutPackage = [&](const ZipArchive& package) {
        // A WordprocessingML package skips startWithDefaults and keeps the builder's initial page
        // and font. Every other package gets the OpenDocument defaults, including one without a
        // "mimetype" entry that readPackage reads.
        if (isWordprocessingPackage(package)) {
            readWordprocessingLayout(package, builder);
        } else {
            startWithDefaults(true);
            if (package.contains("mimetype"))
                readOpenDocumentLayout(package, builder);
            else
                readPackage(package, builder);
        }
        return builder.finish(lineLimit);
    };
    if (format == FileFormat::Zip && !bytes.empty())
        return layOutPackage(ZipArchive(bytes)); // opened once, for its kind and its parts alike
    if (format == FileFormat::FlatPackage) {
        // memory is constructed after zip and takes its capacity, so the rebuilt archive stays
        // counted for the whole layout.
        const std::string zip = zipOfFlatPackage(bytes);
        const BudgetedBytes memory(zip.capacity());
        return layOutPackage(ZipArchive(zip));
    }
    // Only FlatOpenDocument gets the A4 and Liberation Serif defaults here. Zip and FlatPackage
    // never reach this line.
    startWithDefaults(format == FileFormat::FlatOpenDocument);
    if (format == FileFormat::Rtf) {
        readRtfLayout(bytes, builder);
    } else if (format == FileFormat::CompoundFile) {
        const CompoundFile file(bytes);
        if (file.hasStream("WordDocument"))
            readWordBinaryLayout(file, builder);
        else
            readDocument(bytes, builder); // says what the file is instead
    } else if (format == FileFormat::FlatOpenDocument) {
        readFlatOpenDocumentLayout(bytes, builder);
    } else if (format == FileFormat::Html) {
        readHtmlLayout(bytes, {}, builder);
    } else if (format == FileFormat::WebArchive) {
        readWebArchiveLayout(bytes, builder);
    } else if (format == FileFormat::Word2003Xml) {
        readWord2003Layout(bytes, builder);
    } else {
        // PlainText and Other end up here. This is the only reader that receives textEncoding.
        readDocument(bytes, builder, textEncoding);
    }
    return builder.finish(lineLimit);
}

// Calls FontCatalog::shared() so the shared catalog already exists before any document is laid
// out.
void startLayout()
{
    FontCatalog::shared();
}

std::string readDocumentLines(
    const std::string& path, std::size_t lineLimit, std::string_view textEncoding)
{
    // The scope is opened before the file is read, so the file's bytes fall inside it.
    // documentLinesFromBytes then opens a second scope, nested in this one.
    const DocumentReadScope scope;
    BudgetedBytes memory;
    return documentLinesFromBytes(
        readFileBytes(path, limits::kMaxFileBytes, &memory), lineLimit, textEncoding);
}

} // namespace lindenmoor
