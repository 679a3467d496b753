/*
 * Finds the package's main document through the package-level relationships, checks its declared
 * content type, and streams it and its related story parts through DocxStory handlers into a
 * TextSink. One style sheet is obtained for the whole package, possibly reused through
 * reusedStyleSheet, and every story reads against it. The body is parsed first because it collects
 * the section header and footer references. Footnotes, headers and footers, endnotes and comments
 * follow in that order, each gated by what the sink wants except footnotes.
 */
#include "word/docx/docx_reader.h"

#include "word/docx/docx_story.h"
#include "word/docx/docx_style_sheet.h"
#include "word/docx/imported_content.h"
#include "word/docx/opc_package.h"
#include "word/docx/style_sheet_reuse.h"
#include "word/model/text_sink.h"
#include "word/shared/read_errors.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <memory>

namespace lindenmoor {

namespace {

// Refuses packages whose main part is declared as something other than a word-processing
// document; a part without a declared type gets the benefit of the doubt.
void requireWordContentType(const ZipArchive& package, const std::string& mainPart)
{
    // An empty type, meaning nothing was declared for the part, passes like a word-processing
    // type.
    const std::string type = contentTypeOf(package, mainPart);
    if (type.empty() || type.find("wordprocessingml") != std::string::npos
        || type.starts_with("application/vnd.ms-word."))
        return;
    // Spreadsheet and presentation packages get their own message; any other declared type is
    // named as it stands, for example "the package holds image/png".
    if (type.find("spreadsheetml") != std::string::npos
        || type.find("ms-excel") != std::string::npos)
        throwNotWordDocument("the package is a spreadsheet");
    if (type.find("presentationml") != std::string::npos
        || type.find("ms-powerpoint") != std::string::npos)
        throwNotWordDocument("the package is a presentation");
    throwNotWordDocument("the package holds " + type);
}

} // namespace

namespace {

ZipEntryReader openPart(const ZipArchive& package, const std::string& partName)
{
    const auto index = package.find(partName);
    // A relationship that names a part the archive lacks counts as damage, not as a package of
    // another kind.
    if (!index)
        throwDamaged("the part " + partName + " is missing");
    return package.open(*index);
}

} // namespace

void parsePart(const ZipArchive& package, const std::string& partName, XmlHandler& handler)
{
    ZipEntryReader entry = openPart(package, partName);
    parseXml(partName, entry, handler);
}

std::string wordprocessingMainPart(const ZipArchive& package)
{
    // The empty source name selects the package's own relationships, not those of any part.
    const std::vector<Relationship> packageRelationships = readRelationships(package, "");
    const Relationship* main = findRelationship(packageRelationships, "officeDocument");
    if (!main)
        throwNotWordDocument("the package names no main document");
    // The target is checked before it is returned, so no caller receives a part declared as a
    // spreadsheet or a presentation.
    requireWordContentType(package, main->target);
    return main->target;
}

namespace {

// One story part read into sink, with the content it imports.
void readStoryPart(const ZipArchive& package, const std::string& part, DocxStory::Part kind,
    const DocxStyleSheet& styleSheet, TextSink& sink)
{
    // Imports are built per part because a part's alt chunks, embedded objects and link targets
    // resolve through that part's own relationships.
    const ImportedContent imports(package, part, styleSheet);
    DocxStory story(kind, styleSheet, sink, imports);
    parsePart(package, part, story);
}

// Each section's headers, then its footers, each part once: "default", "first", "even".
void readHeadersAndFooters(const ZipArchive& package,
    const std::vector<DocxStory::SectionPartReference>& references,
    const std::vector<Relationship>& related, const DocxStyleSheet& styleSheet, TextSink& sink)
{
    // Targets already read: a header or footer part that several sections or slots share is read
    // for the first of them only.
    std::vector<std::string> partsRead;
    const auto readOne = [&](const DocxStory::SectionPartReference& reference) {
        const TextPart kind = reference.header ? TextPart::Headers : TextPart::Footers;
        if (!sink.wants(kind))
            return;
        // External relationships are skipped because their targets are not parts of the package.
        const auto relationship = std::find_if(related.begin(), related.end(),
            [&](const Relationship& r) { return r.id == reference.relationshipId && !r.external; });
        if (relationship == related.end()
            || std::find(partsRead.begin(), partsRead.end(), relationship->target)
                != partsRead.end())
            return;
        partsRead.push_back(relationship->target);
        sink.beginHeaderFooter(kind, reference.section);
        readStoryPart(
            package, relationship->target, DocxStory::Part::HeaderFooter, styleSheet, sink);
        sink.endHeaderFooter();
    };
    // References for one section are adjacent, since the body pushes them while inside that
    // section's w:sectPr; each pass of this loop takes one such group.
    std::size_t start = 0;
    while (start < references.size()) {
        std::size_t end = start + 1;
        while (end < references.size() && references[end].section == references[start].section)
            ++end;
        // Within a group, order is fixed, not document order. Example: s0 footer default, s0
        // header first, s0 header default gives header default, header first, then footer default.
        // A type outside these three is never read.
        for (const bool header : {true, false})
            for (const std::string_view type : {"default", "first", "even"})
                for (std::size_t i = start; i < end; ++i)
                    if (references[i].header == header && references[i].type == type)
                        readOne(references[i]);
        start = end;
    }
}

} // namespace

void readWordprocessingML(const ZipArchive& package, TextSink& sink)
{
    const std::string mainPart = wordprocessingMainPart(package);

    const std::vector<Relationship> related = readRelationships(package, mainPart);
    // List labels need the list definitions and the styles that number paragraphs.
    const std::shared_ptr<const DocxStyleSheet> sharedStyleSheet
        = reusedStyleSheet(package, related,
            sink.wants(TextPart::ListLabels) ? DocxStyleSheet::Detail::Layout
                                             : DocxStyleSheet::Detail::HiddenText);
    const DocxStyleSheet& styleSheet = *sharedStyleSheet;

    const ImportedContent bodyImports(package, mainPart, styleSheet);
    DocxStory body(DocxStory::Part::MainDocument, styleSheet, sink, bodyImports);
    ZipEntryReader mainEntry = openPart(package, mainPart);
    // The text is rarely half the markup around it: room for that is made at once.
    if (const auto whole = mainEntry.whole())
        sink.expectText(whole->size() / 2);
    // The body has to be parsed before the headers and footers, because body.sectionParts() is
    // filled during this pass.
    parseXml(mainPart, mainEntry, body);

    // Footnotes are read whether or not the sink wants them; the sink decides what to keep.
    if (const Relationship* footnotes = findRelationship(related, "footnotes"))
        readStoryPart(package, footnotes->target, DocxStory::Part::Footnotes, styleSheet, sink);
    if (sink.wants(TextPart::Headers) || sink.wants(TextPart::Footers))
        readHeadersAndFooters(package, body.sectionParts(), related, styleSheet, sink);
    if (sink.wants(TextPart::Endnotes))
        if (const Relationship* endnotes = findRelationship(related, "endnotes"))
            readStoryPart(package, endnotes->target, DocxStory::Part::Endnotes, styleSheet, sink);
    if (sink.wants(TextPart::Comments))
        if (const Relationship* comments = findRelationship(related, "comments"))
            readStoryPart(package, comments->target, DocxStory::Part::Comments, styleSheet, sink);
}

} // namespace lindenmoor
