/*
 * Turns one story part of a WordprocessingML package into TextSink calls as an XmlHandler: main
 * document, footnotes, endnotes, comments, or a header or footer. Each element name is classified
 * once into a Tag through a compile-time hash table and pushed on m_path; startElement and
 * endElement then dispatch on that tag, and m_skip makes a whole subtree pass unseen. A stack of
 * open paragraphs and the current run carry hidden-text, numbering and revision state resolved
 * from the style sheet and direct formatting, and inVisibleRun/inVisibleBlock gate what reaches
 * the sink. Text is gathered per text element and flushed when it ends. Text boxes save and
 * restore the surrounding run and field state, while the field, link, choice and object helpers
 * follow their own begin/end pairs.
 */
#include "word/docx/docx_story.h"

#include "common/encoding.h"
#include "common/text.h"
#include "word/docx/docx_properties.h"
#include "word/docx/docx_style_sheet.h"
#include "word/docx/imported_content.h"
#include "word/model/document_properties.h"
#include "word/model/list_counter.h"
#include "word/model/text_sink.h"
#include "word/shared/inline_object.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/text_marks.h"
#include "word/shared/wordprocessingml.h"

#include <algorithm>
#include <array>

namespace lindenmoor {

// What an element is to this reader. Other covers every name the reader does not act on; None is
// what ancestor returns above the root.
enum class DocxStory::Tag : unsigned char {
    None,
    Other,
    Document,
    Body,
    Footnotes,
    Footnote,
    Endnotes,
    Endnote,
    Comments,
    Comment,
    Hdr,
    Ftr,
    P,
    PPr,
    PStyle,
    RPr,
    RStyle,
    Vanish,
    Del,
    Ins,
    SectPr,
    R,
    T,
    MathText,
    Tab,
    Br,
    Cr,
    NoBreakHyphen,
    SoftHyphen,
    Sym,
    FootnoteReference,
    EndnoteReference,
    NoteMark, // footnote and endnote marks: both show as 2
    CommentReference,
    HeaderReference,
    FooterReference,
    Graphic, // a drawing, picture or object: text boxes are its only text
    TxbxContent,
    FldChar,
    InstrText, // a field's code: read only for what a field without a result shows
    DelText, // deleted text and field codes: read only when changes are told
    DelInstrText,
    Skipped, // never holds text the reader sees
    Tbl,
    Tr,
    TrPr,
    Tc,
    AltChunk,
    AlternateContent,
    Choice,
    Fallback,
    Hyperlink,
    FldSimple, // a field in one element: its runs are its result
    ObjectEmbed, // an embedded object's part and kind, in Word's newer markup
    NumPr,
    NumId,
    Ilvl,
};

namespace {

using Tag = DocxStory::Tag;

struct NamedTag {
    std::string_view name;
    Tag tag;
};

// Local names within the Word namespace only. Several names share a tag: moveTo and moveFrom are
// read as insertions and deletions, ptab as a tab. The *Change elements are skipped so that the
// former properties they hold do not override the current ones.
constexpr NamedTag kWordTags[] = {
    {"p", Tag::P},
    {"r", Tag::R},
    {"t", Tag::T},
    {"br", Tag::Br},
    {"cr", Tag::Cr},
    {"rt", Tag::Skipped}, // ruby guide text above the base text
    {"tc", Tag::Tc},
    {"tr", Tag::Tr},
    {"del", Tag::Del},
    {"ins", Tag::Ins},
    {"pPr", Tag::PPr},
    {"rPr", Tag::RPr},
    {"sym", Tag::Sym},
    {"tab", Tag::Tab},
    {"tbl", Tag::Tbl},
    {"body", Tag::Body},
    {"pict", Tag::Graphic},
    {"ptab", Tag::Tab},
    {"trPr", Tag::TrPr},
    {"sdtPr", Tag::Skipped},
    {"moveTo", Tag::Ins},
    {"object", Tag::Graphic},
    {"pStyle", Tag::PStyle},
    {"rStyle", Tag::RStyle},
    {"sectPr", Tag::SectPr},
    {"vanish", Tag::Vanish},
    {"delText", Tag::DelText},
    {"drawing", Tag::Graphic},
    {"fldChar", Tag::FldChar},
    {"fldData", Tag::Skipped},
    {"altChunk", Tag::AltChunk},
    {"document", Tag::Document},
    {"footnote", Tag::Footnote},
    {"moveFrom", Tag::Del},
    {"sdtEndPr", Tag::Skipped},
    {"footnotes", Tag::Footnotes},
    {"instrText", Tag::InstrText},
    {"pPrChange", Tag::Skipped},
    {"rPrChange", Tag::Skipped},
    {"endnoteRef", Tag::NoteMark},
    {"softHyphen", Tag::SoftHyphen},
    {"specVanish", Tag::Vanish},
    {"tcPrChange", Tag::Skipped},
    {"trPrChange", Tag::Skipped},
    {"footnoteRef", Tag::NoteMark},
    {"tblPrChange", Tag::Skipped},
    {"txbxContent", Tag::TxbxContent},
    {"delInstrText", Tag::DelInstrText},
    {"sectPrChange", Tag::Skipped},
    {"noBreakHyphen", Tag::NoBreakHyphen},
    {"tblGridChange", Tag::Skipped},
    {"numberingChange", Tag::Skipped},
    {"commentReference", Tag::CommentReference},
    {"endnoteReference", Tag::EndnoteReference},
    {"hdr", Tag::Hdr},
    {"ftr", Tag::Ftr},
    {"endnote", Tag::Endnote},
    {"endnotes", Tag::Endnotes},
    {"comment", Tag::Comment},
    {"comments", Tag::Comments},
    {"headerReference", Tag::HeaderReference},
    {"footerReference", Tag::FooterReference},
    {"footnoteReference", Tag::FootnoteReference},
    {"hyperlink", Tag::Hyperlink},
    {"fldSimple", Tag::FldSimple},
    {"numPr", Tag::NumPr},
    {"numId", Tag::NumId},
    {"ilvl", Tag::Ilvl},
    {"objectEmbed", Tag::ObjectEmbed},
};

// A perfect-enough hash table over the names above, built at compile time: one hash and
// one comparison per element instead of a search.
constexpr std::size_t kTableSize = 256;

// Mixes the length with the first, middle and last bytes. Example: "p" gives 1*151 + 112*31 +
// 112*7 + 112 = 4519, and 4519 % 256 = 167. An empty name hashes to 0.
constexpr std::size_t nameHash(std::string_view name)
{
    const auto at = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
    };
    if (name.empty())
        return 0;
    return (name.size() * 151 + at(0) * 31 + at(name.size() / 2) * 7 + at(name.size() - 1))
        % kTableSize;
}

// Linear probing: an entry that collides takes the next free slot. The table has to keep at least
// one empty slot, because the probe loops here and in wordTag stop only at an empty one.
constexpr auto kWordTagTable = [] {
    std::array<const NamedTag*, kTableSize> table{};
    for (const NamedTag& entry : kWordTags) {
        std::size_t slot = nameHash(entry.name);
        while (table[slot])
            slot = (slot + 1) % kTableSize;
        table[slot] = &entry;
    }
    return table;
}();

// Probes from the name's hash up to the first empty slot; a name not found there is Other.
Tag wordTag(std::string_view local)
{
    for (std::size_t slot = nameHash(local); kWordTagTable[slot]; slot = (slot + 1) % kTableSize)
        if (kWordTagTable[slot]->name == local)
            return kWordTagTable[slot]->tag;
    return Tag::Other;
}

} // namespace

// The sink's wishes are read once into flags so that per-element tests do not query the sink. List
// counters exist only when list labels are wanted, and their presence gates all numbering work;
// section references are collected only in the main document.
DocxStory::DocxStory(
    Part part, const DocxStyleSheet& styles, TextSink& sink, const ImportedContent& imports)
    : m_part(part)
    , m_styles(styles)
    , m_sink(sink)
    , m_imports(imports)
    , m_readsTextBoxes(sink.wants(TextPart::TextBoxes))
    , m_readsLinkTargets(sink.wants(TextPart::LinkTargets))
    , m_changeView(sink.changeView())
    , m_readsEmbedded(sink.wants(TextPart::Embedded))
    , m_listCounters(
          sink.wants(TextPart::ListLabels) ? std::make_unique<DocxListCounters>(styles) : nullptr)
    , m_measuresObjects(sink.measuresObjects())
    , m_readsSectionParts(part == Part::MainDocument
          && (sink.wants(TextPart::Headers) || sink.wants(TextPart::Footers)))
{
}

// Only Word-namespace names go through the table. Of markup compatibility, three names are
// recognised, and of Office Math only its text element.
Tag DocxStory::classify(const XmlName& name) const
{
    if (wml::isWordNs(name))
        return wordTag(name.local);
    if (wml::isMarkupCompatibility(name)) {
        if (name.local == "AlternateContent")
            return Tag::AlternateContent;
        if (name.local == "Choice")
            return Tag::Choice;
        if (name.local == "Fallback")
            return Tag::Fallback;
    }
    if (wml::isMath(name) && name.local == "t")
        return Tag::MathText;
    return Tag::Other;
}

// The elements above, seen through the markup-compatibility wrappers: what a chosen
// alternative holds sits where the mc:AlternateContent element does.
Tag DocxStory::ancestor(std::size_t levels) const
{
    // The wrappers are passed over while counting levels. For example, in w:r >
    // mc:AlternateContent > mc:Choice > w:drawing, the run is one level above the drawing.
    const Tag* tag = m_path.ancestor(levels, [](Tag above) {
        return above == Tag::AlternateContent || above == Tag::Choice || above == Tag::Fallback;
    });
    return tag ? *tag : Tag::None;
}

void DocxStory::startElement(const XmlName& name, const XmlAttributes& attributes)
{
    const Tag tag = classify(name);
    // The path is entered even while skipping, so depths stay matched with endElement, which
    // always leaves.
    m_path.enter(tag);
    const std::size_t depth = m_path.depth();
    if (m_skip.active())
        return;
    // The root must fit the part kind. A wrong root in the main document is fatal; in other parts
    // everything inside it is skipped. A header or footer story starts at its root, while the main
    // document starts at w:body and notes start at each note.
    if (depth == 1) {
        const bool expected = m_part == Part::MainDocument ? tag == Tag::Document
            : m_part == Part::Footnotes                    ? tag == Tag::Footnotes
            : m_part == Part::Endnotes                     ? tag == Tag::Endnotes
            : m_part == Part::Comments                     ? tag == Tag::Comments
                                                           : tag == Tag::Hdr || tag == Tag::Ftr;
        if (!expected) {
            if (m_part == Part::MainDocument)
                throwNotWordDocument(
                    "the main part of the package is not a word-processing document");
            skipFrom(depth);
        } else if (m_part == Part::HeaderFooter) {
            m_inStory = true;
        }
        return;
    }
    const std::string_view ns = name.ns;
    switch (tag) {
    case Tag::Body:
        // Only a w:body that is a direct child of the main document's root opens the story.
        m_inStory = m_part == Part::MainDocument && depth == 2;
        break;
    case Tag::Footnote:
    case Tag::Endnote:
    case Tag::Comment:
        // Notes are direct children of the root; an element of the same name deeper down is
        // ignored.
        if (depth == 2)
            startNote(tag, attributes, ns);
        break;
    case Tag::P:
        startParagraph();
        break;
    case Tag::PStyle:
        // The style applies to the innermost open paragraph; a text box's paragraphs stack above
        // the one that holds the box.
        if (parent() == Tag::PPr && !m_paragraphs.empty())
            m_paragraphs.back().styleId = attributes.find(ns, "val").value_or("");
        break;
    case Tag::NumId:
    case Tag::Ilvl:
        if (m_listCounters && parent() == Tag::NumPr && grandparent() == Tag::PPr
            && !m_paragraphs.empty()) {
            // A missing or non-numeric value becomes 0, which for numId switches numbering off.
            const int value = integerAttribute(attributes, ns, "val").value_or(0);
            (tag == Tag::NumId ? m_paragraphs.back().numberingId
                               : m_paragraphs.back().numberingLevel)
                = value;
        }
        break;
    case Tag::Vanish:
        if (parent() == Tag::RPr) {
            // Vanish in a paragraph's run properties hides its mark; in a run's properties it
            // hides that run. Elsewhere it is ignored here.
            const bool hidden = wml::onOff(attributes.find(ns, "val"));
            if (grandparent() == Tag::PPr && !m_paragraphs.empty())
                m_paragraphs.back().markHiddenDirectly = hidden;
            else if (grandparent() == Tag::R)
                m_run.hiddenDirectly = hidden;
        }
        break;
    case Tag::RStyle:
        if (parent() == Tag::RPr && grandparent() == Tag::R)
            m_run.styleId = attributes.find(ns, "val").value_or("");
        break;
    case Tag::Del:
    case Tag::Ins:
        revision(tag);
        break;
    case Tag::SectPr:
        // A w:sectPr inside w:pPr ends its section at that paragraph; the body's closing w:sectPr
        // does not set this.
        if (parent() == Tag::PPr && !m_paragraphs.empty())
            m_paragraphs.back().endsSection = true;
        if (m_readsSectionParts)
            ++m_sections;
        else
            skipFrom(depth);
        break;
    case Tag::HeaderReference:
    case Tag::FooterReference:
        if (m_readsSectionParts && parent() == Tag::SectPr) {
            const auto id = attributes.find(wml::kRelationshipsNs, "id");
            // A missing type counts as "default"; the relationship id is looked up in the
            // transitional namespace first, then in the strict one.
            m_sectionParts.push_back({m_sections - 1, tag == Tag::HeaderReference,
                std::string(attributes.find(ns, "type").value_or("default")),
                std::string(
                    id ? *id : attributes.find(wml::kStrictRelationshipsNs, "id").value_or(""))});
        }
        break;
    case Tag::R:
        startRun();
        break;
    case Tag::DelText:
        // The final view drops deleted text; other views read it like w:t.
        if (m_changeView == ChangeView::Final) {
            skipFrom(depth);
            break;
        }
        [[fallthrough]];
    case Tag::T:
        // Only text directly inside a run is gathered, with markup-compatibility wrappers passed
        // over; xml:space="preserve" keeps the spaces at both ends.
        if (parent() == Tag::R) {
            m_inText = true;
            m_preserveSpace = attributes.find(wml::kXmlNs, "space") == "preserve";
            m_text.clear();
        }
        break;
    case Tag::MathText:
        // Math text is gathered wherever it sits, with its spaces always kept.
        m_inText = true;
        m_preserveSpace = true;
        m_text.clear();
        break;
    case Tag::Tab:
        if (parent() == Tag::R)
            runCharacter(marks::text(marks::kTab));
        break;
    case Tag::Br:
        if (parent() == Tag::R) {
            const std::string_view kind = attributes.find(ns, "type").value_or("");
            // "page" and "column" give their breaks; any other type, or none, gives a line break.
            runCharacter(marks::text(kind == "page" ? marks::kPageBreak
                    : kind == "column"              ? marks::kColumnBreak
                                                    : marks::kLineBreak));
        }
        break;
    case Tag::Cr:
        runCharacter(marks::text(marks::kLineBreak));
        break;
    case Tag::NoBreakHyphen:
        runCharacter(marks::text(marks::kNoBreakHyphen));
        break;
    case Tag::SoftHyphen:
        runCharacter(marks::text(marks::kOptionalHyphen));
        break;
    case Tag::Sym:
        // A symbol's mark is passed as it is, not through marks::text.
        runCharacter(marks::kSymbol);
        break;
    case Tag::FootnoteReference:
        footnoteReference(attributes, ns);
        break;
    case Tag::NoteMark:
        runCharacter(marks::text(marks::kNoteReference));
        break;
    case Tag::EndnoteReference:
        runCharacter(marks::text(marks::kNoteReference));
        noteOrCommentReference(tag, attributes, ns);
        break;
    case Tag::CommentReference:
        runCharacter(marks::text(marks::kComment));
        noteOrCommentReference(tag, attributes, ns);
        break;
    case Tag::Graphic:
        // A graphic outside a visible run is skipped. When objects are measured, the outermost
        // graphic opens m_object, keyed by its depth. Otherwise the graphic is kept only if text
        // boxes or embedded objects might be inside it.
        if (!inVisibleRun())
            skipFrom(depth);
        else if (m_measuresObjects && !m_object)
            m_object.emplace(depth);
        else if (!m_readsTextBoxes && !m_readsEmbedded && !m_object)
            skipFrom(depth);
        break;
    case Tag::Other:
        // Every unrecognised element inside an open object is shown to it, whatever the later
        // tests decide.
        if (m_object)
            m_object->element(name, attributes);
        // A linked object's content is outside the file.
        if (m_readsEmbedded && name.local == "OLEObject" && name.ns == wml::kOfficeNs
            && inVisibleRun() && attributes.find("", "Type") != "Link")
            embeddedObject(attributes, attributes.find("", "ProgID").value_or(""));
        break;
    case Tag::ObjectEmbed:
        if (m_readsEmbedded && inVisibleRun())
            embeddedObject(attributes, attributes.find(ns, "progId").value_or(""));
        break;
    case Tag::TxbxContent:
        // A text box is read only when it sits in a visible run and text boxes are wanted;
        // otherwise its content is skipped.
        if (m_readsTextBoxes && inVisibleRun())
            startTextBox();
        else
            skipFrom(depth);
        break;
    case Tag::FldChar:
        fieldCharacter(attributes.find(ns, "fldCharType").value_or(""));
        break;
    case Tag::Hyperlink:
        if (m_readsLinkTargets)
            m_links.open(hyperlinkTarget(attributes, ns));
        break;
    case Tag::FldSimple:
        if (m_readsLinkTargets)
            m_links.open(hyperlinkTargetOf(attributes.find(ns, "instr").value_or("")));
        break;
    case Tag::DelInstrText:
        if (m_changeView == ChangeView::Final) {
            skipFrom(depth);
            break;
        }
        [[fallthrough]];
    case Tag::InstrText:
        // Field code is gathered only from an instrText directly inside a run; endElement clears
        // this flag.
        m_inFieldCode = parent() == Tag::R;
        break;
    case Tag::Skipped:
        skipFrom(depth);
        break;
    case Tag::AltChunk:
        // An alt chunk is imported only in a visible block. Its element is skipped in every case,
        // since its children hold no text.
        if (inVisibleBlock()) {
            const auto id = attributes.find(wml::kRelationshipsNs, "id");
            m_imports.read(
                id ? *id : attributes.find(wml::kStrictRelationshipsNs, "id").value_or(""), m_sink);
        }
        skipFrom(depth);
        break;
    case Tag::AlternateContent:
        m_choices.begin();
        break;
    case Tag::Choice:
        // readChoice decides from the choice's attributes whether this alternative is taken; an
        // alternative not taken is skipped whole.
        if (m_path.parentIs(Tag::AlternateContent) && !m_choices.readChoice(attributes))
            skipFrom(depth);
        break;
    case Tag::Fallback:
        if (m_path.parentIs(Tag::AlternateContent) && !m_choices.readFallback())
            skipFrom(depth);
        break;
    default:
        break;
    }
}

void DocxStory::endElement(const XmlName&)
{
    // The tag is read before the path is left, since the switch below needs it.
    const Tag tag = m_path.current();
    // An end that m_skip claims only pops the path and gets no handling.
    if (m_skip.ends(m_path.depth())) {
        m_path.leave();
        return;
    }
    // An object closes at the same depth it opened. Its width reaches the sink only if one was
    // measured, and the object is dropped either way.
    if (m_object && m_object->depth() == m_path.depth()) {
        if (const auto width = m_object->width())
            m_sink.inlineObject(*width);
        m_object.reset();
    }
    switch (tag) {
    case Tag::T:
    case Tag::DelText:
    case Tag::MathText:
        if (m_inText)
            flushText();
        break;
    case Tag::InstrText:
    case Tag::DelInstrText:
        m_inFieldCode = false;
        break;
    case Tag::Del:
    case Tag::Ins:
        // Revision marks inside w:rPr or w:trPr mark properties, not content, so only run-wrapping
        // ones close a revision at the sink.
        if (parent() != Tag::RPr && parent() != Tag::TrPr)
            m_sink.endRevision(tag == Tag::Ins ? Revision::Insertion : Revision::Deletion);
        break;
    case Tag::Hyperlink:
    case Tag::FldSimple:
        if (m_readsLinkTargets)
            m_links.close(inVisibleBlock(), m_sink);
        break;
    case Tag::RPr:
        // The run's hidden state is settled only when all of its w:rPr has been seen, since rStyle
        // and vanish may come in either order.
        if (parent() == Tag::R)
            resolveRun();
        break;
    case Tag::PPr:
        // Resolves the paragraph again, now that pStyle and numbering are known; startParagraph
        // resolved it first with defaults.
        if (parent() == Tag::P)
            resolveParagraph();
        break;
    case Tag::R:
        m_inRun = false;
        break;
    case Tag::P:
        endParagraph();
        break;
    case Tag::Tc:
        // Cell and row ends reach the sink only inside a visible block.
        if (inVisibleBlock())
            m_sink.cellEnd();
        break;
    case Tag::Tr:
        if (inVisibleBlock())
            m_sink.rowEnd();
        break;
    case Tag::Body:
        if (m_part == Part::MainDocument)
            m_inStory = false;
        break;
    case Tag::Footnote:
    case Tag::Endnote:
    case Tag::Comment:
        if (m_path.depth() == 2)
            endNote(tag);
        break;
    case Tag::TxbxContent:
        endTextBox();
        break;
    case Tag::AlternateContent:
        m_choices.end();
        break;
    default:
        break;
    }
    m_path.leave();
}

void DocxStory::characters(std::string_view text)
{
    // Field code is collected apart from visible text, so both can be gathered from the same
    // characters.
    if (m_inFieldCode && !m_skip.active())
        m_fields.code(text);
    if (!m_inText || m_skip.active())
        return;
    // One text element is held whole, its spaces at the ends trimmed when it ends.
    if (m_text.size() + text.size() > limits::kMaxDocumentTextBytes)
        throw Error("The document's text is larger than the limit of "
            + std::to_string(limits::kMaxDocumentTextBytes >> 20) + " MiB");
    growWithin(m_text, text.size(), m_textMemory);
    m_text.append(text);
}

void DocxStory::flushText()
{
    // Cleared first, so characters outside any text element are not gathered.
    m_inText = false;
    if (inVisibleRun()) {
        // A line feed or carriage return written into the text (which XML makes of a line end
        // or a character reference) shows as a space: it is not a paragraph end.
        if (containsLineEnd(m_text))
            std::replace_if(
                m_text.begin(), m_text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        // Without xml:space="preserve", ASCII spaces at both ends are trimmed from the whole
        // element's text at once.
        m_sink.text(m_preserveSpace ? std::string_view(m_text) : trimmedAsciiSpace(m_text));
    }
    m_text.clear();
}

// The notes of the footnotes and endnotes parts, and the comments of the comments part.
void DocxStory::startNote(Tag tag, const XmlAttributes& attributes, std::string_view ns)
{
    // A note kind must match its part, and only "normal" notes count, a missing type counting as
    // normal; anything else is skipped whole.
    const bool inItsPart = (tag == Tag::Footnote && m_part == Part::Footnotes)
        || (tag == Tag::Endnote && m_part == Part::Endnotes)
        || (tag == Tag::Comment && m_part == Part::Comments);
    // Separators and continuation notices are not notes.
    if (!inItsPart || attributes.find(ns, "type").value_or("normal") != "normal") {
        skipFrom(m_path.depth());
        return;
    }
    m_inStory = true;
    // Field state is reset so that an unfinished field in one note cannot carry into the next.
    m_fields.reset();
    const std::string_view id = attributes.find(ns, "id").value_or("");
    if (tag == Tag::Footnote)
        m_sink.beginFootnote(id);
    else if (tag == Tag::Endnote)
        m_sink.beginEndnote(id);
    else {
        m_sink.beginComment(id);
        m_sink.commentDetails(attributes.find(ns, "author").value_or(""),
            isoDateText(attributes.find(ns, "date").value_or("")));
    }
}

void DocxStory::endNote(Tag tag)
{
    // A note that never began, because it was skipped, sends no end to the sink.
    if (!m_inStory)
        return;
    m_inStory = false;
    if (tag == Tag::Footnote)
        m_sink.endFootnote();
    else if (tag == Tag::Endnote)
        m_sink.endEndnote();
    else
        m_sink.endComment();
}

// A text box's runs and fields are its own: the run that holds the box goes on after it.
void DocxStory::startTextBox()
{
    // Saved on a stack, so a text box inside another one restores its own surroundings.
    m_aroundTextBoxes.push_back({m_run, m_inRun, m_fields});
    m_run = {};
    m_inRun = false;
    m_fields.reset();
    m_sink.beginTextBox();
}

void DocxStory::endTextBox()
{
    // An end with nothing saved changes nothing.
    if (m_aroundTextBoxes.empty())
        return;
    m_sink.endTextBox();
    AroundTextBox& around = m_aroundTextBoxes.back();
    m_run = std::move(around.run);
    m_inRun = around.inRun;
    m_fields = std::move(around.fields);
    m_aroundTextBoxes.pop_back();
}

void DocxStory::noteOrCommentReference(
    Tag tag, const XmlAttributes& attributes, std::string_view ns)
{
    // References inside the comments part are not reported. Comment references are reported from
    // every other part, endnote references only from the main document.
    if (!inVisibleRun() || m_part == Part::Comments)
        return;
    const std::string_view id = attributes.find(ns, "id").value_or("");
    if (tag == Tag::CommentReference)
        m_sink.commentReference(id);
    else if (m_part == Part::MainDocument)
        m_sink.endnoteReference(id);
}

void DocxStory::startParagraph()
{
    // Resolved at once, so a paragraph with no w:pPr still gets its style's hidden state and its
    // label.
    m_paragraphs.emplace_back();
    resolveParagraph();
}

void DocxStory::resolveParagraph()
{
    if (m_paragraphs.empty())
        return;
    Paragraph& paragraph = m_paragraphs.back();
    const std::string& style
        = paragraph.styleId.empty() ? m_styles.defaultParagraphStyle() : paragraph.styleId;
    // A style with no opinion on hiding falls back to the document default.
    paragraph.runsHiddenByStyle
        = m_styles.hiddenByStyle(style).value_or(m_styles.hiddenByDefault());
    // A vanish set directly on the mark wins over the style.
    paragraph.markHidden = paragraph.markHiddenDirectly.value_or(paragraph.runsHiddenByStyle);
    if (m_listCounters)
        listLabel(paragraph, style);
}

// A numbered paragraph's label as Word shows it, and a tab, before its text.
void DocxStory::listLabel(const Paragraph& paragraph, const std::string& style)
{
    const ParagraphProperties styled = m_styles.paragraph(style);
    // Direct numbering wins over the style's, and 0 is used when neither gives any.
    const int numberingId = paragraph.numberingId.value_or(styled.numberingId.value_or(0));
    // A paragraph joined to the one before it shows that one's label alone.
    if (numberingId <= 0 || paragraph.runsHiddenByStyle || !inVisibleBlock() || m_joinsNext)
        return;
    const int level = paragraph.numberingLevel.value_or(styled.numberingLevel.value_or(0));
    // Each call advances the counter for that list and level.
    std::string label = labelAsText(m_listCounters->next(numberingId, level));
    if (!label.empty())
        m_sink.text(label.append(marks::text(marks::kTab)));
}

void DocxStory::endParagraph()
{
    if (m_paragraphs.empty())
        return;
    // Moved out before the pop, so the paragraph stays usable after leaving the stack.
    const Paragraph paragraph = std::move(m_paragraphs.back());
    m_paragraphs.pop_back();
    if (!inVisibleBlock())
        return;
    // The flag outlives this paragraph: the next one then shows no list label of its own, and no
    // end is sent for this one.
    m_joinsNext = paragraph.markHidden
        || !showsRevisedMark(m_changeView, paragraph.markInserted, paragraph.markDeleted);
    if (m_joinsNext)
        return; // a hidden mark, or one the view leaves out, joins the paragraph to the next
    if (paragraph.endsSection)
        m_sink.sectionEnd();
    else
        m_sink.paragraphEnd();
}

// An insertion or deletion (a move's two ends among them) of a paragraph's mark, of a table
// row, or of the runs it holds. The final view leaves deleted rows and runs out; the original
// view leaves inserted rows out, and inserted runs to the sink; the marked view keeps all.
void DocxStory::revision(Tag tag)
{
    const bool deletion = tag == Tag::Del;
    const std::size_t depth = m_path.depth();
    if (parent() == Tag::RPr) {
        if (grandparent() == Tag::PPr && !m_paragraphs.empty())
            (deletion ? m_paragraphs.back().markDeleted : m_paragraphs.back().markInserted) = true;
    } else if (parent() == Tag::TrPr) {
        // Rows deleted in the final view and rows inserted in the original view are dropped. From
        // tr > trPr > del, depth - 2 is the w:tr element.
        if (m_changeView == (deletion ? ChangeView::Final : ChangeView::Original))
            skipFrom(depth - 2); // the whole row
    } else if (m_changeView != ChangeView::Final) {
        // Views other than final mark revised runs at the sink and keep them.
        m_sink.beginRevision(deletion ? Revision::Deletion : Revision::Insertion);
    } else if (deletion) {
        // The final view drops deleted runs; inserted runs are read on as plain content.
        skipFrom(depth);
    }
}

void DocxStory::startRun()
{
    m_inRun = true;
    m_run = {};
    // A run starts hidden as its paragraph's style says, or as the document default outside any
    // paragraph.
    m_run.hidden
        = m_paragraphs.empty() ? m_styles.hiddenByDefault() : m_paragraphs.back().runsHiddenByStyle;
}

void DocxStory::resolveRun()
{
    // Direct vanish wins over rStyle, and a run style without an opinion keeps the value startRun
    // set.
    if (m_run.hiddenDirectly) {
        m_run.hidden = *m_run.hiddenDirectly;
        return;
    }
    if (!m_run.styleId.empty())
        if (const std::optional<bool> byStyle = m_styles.hiddenByStyle(m_run.styleId))
            m_run.hidden = *byStyle;
}

void DocxStory::fieldCharacter(std::string_view kind)
{
    if (kind == "begin") {
        m_fields.begin();
    } else if (kind == "separate") {
        m_fields.separate();
    } else if (kind == "end") {
        // A field's end returns what it shows as text, which is sent only when not empty; a link
        // target found in the field is reported at its end.
        if (const std::string shown = m_fields.end(); !shown.empty())
            runCharacter(shown);
        if (m_readsLinkTargets && inVisibleRun())
            m_sink.linkTarget(m_fields.endedLinkTarget());
    }
}

// An OLE object (o:OLEObject, w:objectEmbed) whose part the package holds, of the kind its
// ProgID says.
void DocxStory::embeddedObject(const XmlAttributes& attributes, std::string_view progId)
{
    const auto id = attributes.find(wml::kRelationshipsNs, "id");
    m_imports.embed(
        id ? *id : attributes.find(wml::kStrictRelationshipsNs, "id").value_or(""), progId, m_sink);
}

// Where a w:hyperlink leads: the address its relationship names, and the place in the
// document (a bookmark) its anchor names, after "#".
std::string DocxStory::hyperlinkTarget(const XmlAttributes& attributes, std::string_view ns) const
{
    const auto id = attributes.find(wml::kRelationshipsNs, "id");
    std::string target = m_imports.relationshipTarget(
        id ? *id : attributes.find(wml::kStrictRelationshipsNs, "id").value_or(""));
    // The anchor follows the relationship's target after "#". An empty target with anchor "_Toc1"
    // gives "#_Toc1".
    if (const auto anchor = attributes.find(ns, "anchor"); anchor && !anchor->empty())
        target.append("#").append(*anchor);
    return target;
}

void DocxStory::runCharacter(std::string_view character)
{
    // Every single mark and character passes through this visibility test.
    if (inVisibleRun())
        m_sink.text(character);
}

void DocxStory::footnoteReference(const XmlAttributes& attributes, std::string_view ns)
{
    if (!inVisibleRun())
        return;
    const auto custom = attributes.find(ns, "customMarkFollows");
    // A reference with customMarkFollows on is not numbered; references are reported only from the
    // main document.
    const bool numbered = !(custom && wml::onOff(custom));
    if (m_part == Part::MainDocument)
        m_sink.footnoteReference(attributes.find(ns, "id").value_or(""), numbered);
}

} // namespace lindenmoor
