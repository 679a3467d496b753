/*
 * Reads the parts that a WordprocessingML part imports by relationship id, and passes their text
 * to a TextSink. find loads the part's relationships once, on first use, into a mutable cache.
 * read, embed and relationshipTarget all look ids up through that cache. read wraps the caller's
 * sink in an ImportSink and lets readPart choose a reader from the part's declared media type and
 * its first bytes. A main document part of the same package is read through a new ImportedContent
 * for that part, so its relationships resolve against its own folder.
 */
#include "word/docx/imported_content.h"

#include "common/error.h"
#include "common/reading_budget.h"
#include "common/text.h"
#include "word/docx/docx_reader.h"
#include "word/docx/docx_story.h"
#include "word/docx/package_reader.h"
#include "word/html/html_reader.h"
#include "word/html/web_archive.h"
#include "word/model/text_sink.h"
#include "word/rtf/rtf_reader.h"
#include "word/shared/code_page.h"
#include "word/shared/read_errors.h"
#include "word/shared/zip_archive.h"
#include "word/text/plain_text_reader.h"

#include <algorithm>
#include <cctype>

namespace lindenmoor {

namespace {

// Passes an imported part's text on: its footnotes under names of their own, and its last
// paragraph ended, since what follows in the document starts a paragraph of its own.
class ImportSink final : public TextSink {
public:
    ImportSink(TextSink& out, std::string notePrefix)
        : m_out(out)
        , m_notePrefix(std::move(notePrefix))
    {
    }

    // Empty text is dropped and opens no paragraph. Text inside a footnote is passed on but does
    // not count, so finish only closes a paragraph of the body.
    void text(std::string_view utf8) override
    {
        if (utf8.empty())
            return;
        m_out.text(utf8);
        if (!m_inNote)
            m_paragraphOpen = true;
    }
    void paragraphEnd() override { ended(&TextSink::paragraphEnd); }
    void sectionEnd() override { ended(&TextSink::sectionEnd); }
    void cellEnd() override { ended(&TextSink::cellEnd); }
    void rowEnd() override { ended(&TextSink::rowEnd); }
    bool measuresObjects() const override { return m_out.measuresObjects(); }
    void inlineObject(int twips) override
    {
        m_out.inlineObject(twips);
        if (!m_inNote)
            m_paragraphOpen = true;
    }
    // The prefix keeps ids from different imported parts apart: id "1" read from target
    // "word/chunk.htm" becomes "word/chunk.htm#1". Only a numbered reference outside a note leaves
    // a paragraph open.
    void footnoteReference(std::string_view id, bool numbered) override
    {
        m_out.footnoteReference(m_notePrefix + std::string(id), numbered);
        if (numbered && !m_inNote)
            m_paragraphOpen = true;
    }
    void beginFootnote(std::string_view id) override
    {
        m_out.beginFootnote(m_notePrefix + std::string(id));
        m_inNote = true;
    }
    void endFootnote() override
    {
        m_out.endFootnote();
        m_inNote = false;
    }

    // Called once, after the part has been read. It adds a paragraphEnd only when something was
    // written outside a note since the last ending mark, so a part that already ends its last
    // paragraph gets no empty extra one.
    void finish()
    {
        if (m_paragraphOpen)
            m_out.paragraphEnd();
    }

private:
    // All four ending marks pass through here: each is forwarded, and outside a note it leaves no
    // paragraph open.
    void ended(void (TextSink::*mark)())
    {
        (m_out.*mark)();
        if (!m_inNote)
            m_paragraphOpen = false;
    }

    TextSink& m_out;
    std::string m_notePrefix;
    // Set by beginFootnote and cleared by endFootnote.
    bool m_inNote = false;
    bool m_paragraphOpen = false;
};

// The media type of a content type, lower-cased, and one of its parameters.
std::string mediaType(const std::string& contentType)
{
    // Keeps what comes before the first ';' and drops all white space: "Text/HTML; charset=utf-8"
    // gives "text/html". An empty content type gives an empty type.
    std::string type = asciiLowerCase(contentType.substr(0, contentType.find(';')));
    type.erase(std::remove_if(type.begin(), type.end(),
                   [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
        type.end());
    return type;
}

std::string charsetOf(const std::string& contentType)
{
    // The search is case-insensitive, but the value is cut from the original string at the same
    // offset, which relies on the lower-cased copy keeping the original's offsets. 8 is the length
    // of "charset=".
    const std::string lower = asciiLowerCase(contentType);
    const std::size_t key = lower.find("charset=");
    if (key == std::string::npos)
        return {};
    std::string value = contentType.substr(key + 8);
    value = value.substr(0, value.find(';'));
    // Quotes and spaces are removed, so 'text/plain; charset="UTF-8"' gives UTF-8. A missing
    // charset gives an empty string.
    value.erase(std::remove_if(value.begin(), value.end(),
                    [](char c) { return c == '"' || c == '\'' || c == ' '; }),
        value.end());
    return value;
}

// Accepts a type ending in "+xml" that contains "wordprocessingml" or starts with the
// application/vnd.ms-word. prefix. For example,
// application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml qualifies.
bool isWordprocessingMainPart(const std::string& type)
{
    return type.ends_with("+xml")
        && (type.find("wordprocessingml") != std::string::npos
            || type.starts_with("application/vnd.ms-word."));
}

} // namespace

// Keeps references to package and styles, so both must outlive the object. Relationships are read
// later, by find.
ImportedContent::ImportedContent(
    const ZipArchive& package, std::string part, const DocxStyleSheet& styles)
    : m_package(package)
    , m_part(std::move(part))
    , m_styles(styles)
{
}

// The first call reads the part's relationships; later calls reuse them. When ids repeat, the
// first match is returned.
const Relationship* ImportedContent::find(std::string_view relationshipId) const
{
    if (!m_relationships)
        m_relationships = readRelationships(m_package, m_part);
    const auto relationship = std::find_if(m_relationships->begin(), m_relationships->end(),
        [&](const Relationship& candidate) { return candidate.id == relationshipId; });
    return relationship == m_relationships->end() ? nullptr : &*relationship;
}

std::string ImportedContent::relationshipTarget(std::string_view relationshipId) const
{
    // An empty id returns at once, without loading relationships. An unknown id also gives an
    // empty target.
    if (relationshipId.empty())
        return {};
    const Relationship* relationship = find(relationshipId);
    return relationship ? relationship->target : std::string();
}

void ImportedContent::read(std::string_view relationshipId, TextSink& sink) const
{
    const Relationship* relationship = find(relationshipId);
    // A missing relationship is reported as damage and an external one is refused. Only after
    // these checks are the read scope and import depth set up.
    if (!relationship)
        throwDamaged("the imported content " + std::string(relationshipId) + " of " + m_part
            + " names no part");
    if (relationship->external)
        throw Error("The document imports content from outside the file (" + relationship->target
            + "), which Lindenmoor does not fetch");
    const DocumentReadScope scope; // the document's budget, or one of its own for a lone call
    // Both guards are held until read returns, so they span readPart and finish, including when
    // readPart throws.
    const ImportDepth depth;
    ImportSink imported(sink, relationship->target + "#");
    readPart(relationship->target, imported);
    // Reached only when readPart returned without throwing.
    imported.finish();
}

void ImportedContent::embed(
    std::string_view relationshipId, std::string_view kind, TextSink& sink) const
{
    const Relationship* relationship = find(relationshipId);
    // Unlike read, embed quietly does nothing for a missing or external relationship, or for a
    // target absent from the package.
    if (!relationship || relationship->external)
        return;
    const auto index = m_package.find(relationship->target);
    if (!index)
        return;
    // A sink that does not take object bytes gets only the kind and part name, so the entry is not
    // read from the archive.
    if (!sink.takesEmbeddedObject()) {
        sink.embeddedObject({{}, kind, relationship->target}); // named, not read
        return;
    }
    BudgetedBytes memory;
    const std::string bytes = m_package.readAll(*index, &memory);
    sink.embeddedObject({bytes, kind, relationship->target});
}

void ImportedContent::readPart(const std::string& part, TextSink& sink) const
{
    const auto index = m_package.find(part);
    if (!index)
        throwDamaged("the imported part " + part + " is missing");
    const std::string contentType = contentTypeOf(m_package, part);
    const std::string type = mediaType(contentType);
    const auto refused = [&] {
        return Error("The document imports the part /" + part + " ("
            + (type.empty() ? std::string("of no declared type") : type)
            + "), which Lindenmoor cannot read");
    };
    try {
        BudgetedBytes memory;
        const std::string bytes = m_package.readAll(*index, &memory);
        // The zip signature is tested first. A .docx or .odt stored as a part is read as a whole
        // package when its declared type is absent, word-processing or OpenDocument text. A zip
        // under any other type falls through to the tests below.
        if (bytes.starts_with("PK\x03\x04")
            && (type.empty() || isWordprocessingMainPart(type)
                || type.starts_with(
                    "application/vnd.openxmlformats-officedocument.wordprocessingml")
                || type.starts_with("application/vnd.oasis.opendocument.text"))) {
            readPackage(ZipArchive(bytes), sink); // a whole document, as Word takes it
        } else if (isWordprocessingMainPart(type)) {
            // A main document part of this package, with relationships of its own.
            const ImportedContent imports(m_package, part, m_styles);
            DocxStory story(DocxStory::Part::MainDocument, m_styles, sink, imports);
            parseXml(part, bytes, story);
        } else if (type == "application/rtf" || type == "text/rtf"
            || (type.empty() && bytes.starts_with("{\\rtf"))) {
            readRtf(bytes, sink);
        } else if (type == "text/html" || type == "application/xhtml+xml") {
            // The charset parameter of the declared type is passed on; it is empty when absent.
            readHtml(bytes, charsetOf(contentType), sink);
        } else if (type == "message/rfc822" || type == "multipart/related"
            || type == "application/x-mimearchive") {
            readWebArchive(bytes, sink);
        } else if (type == "text/plain") {
            readPlainText(bytes, charsetOf(contentType), sink);
        } else {
            throw refused();
        }
    } catch (const Error& error) {
        // An Error that already names "/part" is rethrown unchanged, as the refusal is. Any other
        // Error is wrapped with the part name, so the part is named once.
        const std::string why = error.what();
        if (why.find("/" + part) != std::string::npos)
            throw;
        throw Error("The document's imported part /" + part + " cannot be read: " + why);
    }
}

} // namespace lindenmoor
