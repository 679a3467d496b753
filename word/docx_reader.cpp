/*
 * Reads the text of a WordprocessingML package into a sink. It finds the main part through the
 * package's own relationships and checks that part's declared content type. It then reads one
 * style sheet from the main part's relationships and parses the body, and then the footnotes when
 * the main part relates any. Both are parsed as DocxStory handlers that share that style sheet.
 * wordprocessingMainPart has to succeed before anything else is read, because the main part's name
 * is what its relationships and parts are found by.
 */
#include "word/docx_reader.h"

#include "word/docx_story.h"
#include "word/docx_style_sheet.h"
#include "word/imported_content.h"
#include "word/opc_package.h"
#include "word/read_errors.h"
#include "word/zip_archive.h"

namespace lindenmoor {

namespace {

// Refuses packages whose main part is declared as something other than a word-processing
// document; a part without a declared type gets the benefit of the doubt.
void requireWordContentType(const ZipArchive& package, const std::string& mainPart)
{
    const std::string type = contentTypeOf(package, mainPart);
    if (type.empty() || type.find("wordprocessingml") != std::string::npos
        || type.starts_with("application/vnd.ms-word."))
        return;
    // Only types that did not match a Word type above reach these tests, which give spreadsheets
    // and presentations their own messages.
    if (type.find("spreadsheetml") != std::string::npos
        || type.find("ms-excel") != std::string::npos)
        throwNotWordDocument("the package is a spreadsheet");
    if (type.find("presentationml") != std::string::npos
        || type.find("ms-powerpoint") != std::string::npos)
        throwNotWordDocument("the package is a presentation");
    // Any other declared type goes into the message, so the caller sees what the package holds
    // instead.
    throwNotWordDocument("the package holds " + type);
}

} // namespace

void parsePart(const ZipArchive& package, const std::string& partName, XmlHandler& handler)
{
    const auto index = package.find(partName);
    if (!index)
        throwDamaged("the part " + partName + " is missing");
    ZipEntryReader entry = package.open(*index);
    parseXml(partName, entry, handler);
}

std::string wordprocessingMainPart(const ZipArchive& package)
{
    const std::vector<Relationship> packageRelationships = readRelationships(package, "");
    const Relationship* main = findRelationship(packageRelationships, "officeDocument");
    if (!main)
        throwNotWordDocument("the package names no main document");
    requireWordContentType(package, main->target);
    return main->target;
}

void readWordprocessingML(const ZipArchive& package, TextSink& sink)
{
    const std::string mainPart = wordprocessingMainPart(package);

    // These are the main part's relationships, not the package's: the styles and footnotes parts
    // are found among them.
    const std::vector<Relationship> related = readRelationships(package, mainPart);
    const DocxStyleSheet styleSheet
        = DocxStyleSheet::read(package, related, DocxStyleSheet::Detail::HiddenText);

    const ImportedContent bodyImports(package, mainPart, styleSheet);
    DocxStory body(DocxStory::Part::MainDocument, styleSheet, sink, bodyImports);
    parsePart(package, mainPart, body);

    // Footnotes are read after the body into the same sink, and only when the main part names a
    // footnotes part. Their imports are taken from that part's name, not from the main part's.
    if (const Relationship* footnotes = findRelationship(related, "footnotes")) {
        const ImportedContent noteImports(package, footnotes->target, styleSheet);
        DocxStory notes(DocxStory::Part::Footnotes, styleSheet, sink, noteImports);
        parsePart(package, footnotes->target, notes);
    }
}

} // namespace lindenmoor
