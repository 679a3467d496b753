/*
 * Walks a Word 2003 XML document as an XML handler and tells a TextSink its text. startElement
 * checks that the root is w:wordDocument, hands the font, list, style and docPr sections to the
 * style reader, skips the root's other children, and routes body elements through startInBody and
 * endInBody. State carries over between calls: a path of Tags, an xml:space stack, a stack of open
 * paragraphs, the current run, field state, and stacks of inner stories and revisions, each closed
 * when the path ends at the depth where it began. Notes, comments, text boxes and headers or
 * footers open an inner story that saves the surrounding run and fields and restores them when it
 * closes.
 */
#include "word/wordml/word2003_story.h"

#include "common/text.h"
#include "word/model/document_properties.h"
#include "word/model/text_sink.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/text_marks.h"
#include "word/shared/wordprocessingml.h"
#include "word/wordml/word2003_names.h"

#include <algorithm>

namespace lindenmoor::wordml {

// Each open element's kind as classify gives it; parent() and grandparent() compare these.
enum class Story::Tag : unsigned char {
    None,
    Other,
    Document,
    StyleSection, // w:fonts, w:lists, w:styles, w:docPr
    Body,
    P,
    PPr,
    PStyle,
    RPr,
    RStyle,
    Vanish,
    SectPr,
    Hdr,
    Ftr,
    R,
    T,
    Tab,
    Br,
    Cr,
    NoBreakHyphen,
    SoftHyphen,
    Sym,
    Footnote,
    Endnote,
    NoteMark, // footnote and endnote marks inside their notes: both show as 2
    Graphic, // a picture or a shape: text boxes are its only text
    TxbxContent,
    FldChar,
    InstrText, // a field's code: read only for what a field without a result shows
    DelText, // deleted text and field codes: read only when changes are told
    DelInstrText,
    Skipped, // never holds text the reader sees
    Tc,
    Tr,
    Annotation, // a revision, a comment, a bookmark's or a commented range's end
    Hlink,
    FldSimple, // a field in one element: its runs are its result
    ListLabel, // wx:t in w:listPr: the label Word showed
};

namespace {

using Tag = Story::Tag;

// Local names in the Word namespace; any name not listed classifies as Other.
constexpr std::pair<std::string_view, Tag> kWordTags[] = {
    {"p", Tag::P},
    {"r", Tag::R},
    {"t", Tag::T},
    {"pPr", Tag::PPr},
    {"rPr", Tag::RPr},
    {"tab", Tag::Tab},
    {"br", Tag::Br},
    {"tc", Tag::Tc},
    {"tr", Tag::Tr},
    {"pStyle", Tag::PStyle},
    {"rStyle", Tag::RStyle},
    {"vanish", Tag::Vanish},
    {"sym", Tag::Sym},
    {"cr", Tag::Cr},
    {"fldChar", Tag::FldChar},
    {"instrText", Tag::InstrText},
    {"delText", Tag::DelText},
    {"delInstrText", Tag::DelInstrText},
    {"fldData", Tag::Skipped},
    {"binData", Tag::Skipped}, // a picture's bytes, never decoded
    {"sectPr", Tag::SectPr},
    {"hdr", Tag::Hdr},
    {"ftr", Tag::Ftr},
    {"pict", Tag::Graphic},
    {"txbxContent", Tag::TxbxContent},
    {"footnote", Tag::Footnote},
    {"endnote", Tag::Endnote},
    {"footnoteRef", Tag::NoteMark},
    {"endnoteRef", Tag::NoteMark},
    {"noBreakHyphen", Tag::NoBreakHyphen},
    {"softHyphen", Tag::SoftHyphen},
    {"body", Tag::Body},
    {"wordDocument", Tag::Document},
    {"fonts", Tag::StyleSection},
    {"lists", Tag::StyleSection},
    {"styles", Tag::StyleSection},
    {"docPr", Tag::StyleSection},
    {"hlink", Tag::Hlink},
    {"fldSimple", Tag::FldSimple},
};

} // namespace

// Most of what the sink wants is asked once here; only the header and footer choice per part is
// asked again as each one starts.
Story::Story(TextSink& sink)
    : m_sink(sink)
    , m_readsTextBoxes(sink.wants(TextPart::TextBoxes))
    , m_measuresObjects(sink.measuresObjects())
    , m_readsEndnotes(sink.wants(TextPart::Endnotes))
    , m_readsComments(sink.wants(TextPart::Comments))
    , m_readsHeadersFooters(sink.wants(TextPart::Headers) || sink.wants(TextPart::Footers))
    , m_readsLinkTargets(sink.wants(TextPart::LinkTargets))
    , m_readsListLabels(sink.wants(TextPart::ListLabels))
    , m_changeView(sink.changeView())
{
}

// Apart from Word names, only aml:annotation and wx:t get tags of their own.
Tag Story::classify(const XmlName& name) const
{
    if (isWord(name)) {
        for (const auto& [local, tag] : kWordTags)
            if (local == name.local)
                return tag;
    } else if (name.ns == kAnnotationNs && name.local == "annotation") {
        return Tag::Annotation;
    } else if (name.ns == kAuxHintNs && name.local == "t") {
        return Tag::ListLabel;
    }
    return Tag::Other;
}

Tag Story::parent() const
{
    const Tag* tag = m_path.parent();
    return tag ? *tag : Tag::None;
}

Tag Story::grandparent() const
{
    const Tag* tag = m_path.grandparent();
    return tag ? *tag : Tag::None;
}

void Story::startElement(const XmlName& name, const XmlAttributes& attributes)
{
    const Tag tag = classify(name);
    m_path.enter(tag);
    // xml:space is inherited: an element without it keeps its parent's setting, and the root
    // starts without preservation.
    const auto space = attributes.find(wml::kXmlNs, "space");
    // Pushed before any early return, so endElement's pop always has a match.
    m_preserveSpace.push_back(
        space ? *space == "preserve" : !m_preserveSpace.empty() && m_preserveSpace.back());
    const std::size_t depth = m_path.depth();
    if (m_skip.active())
        return;
    // m_styleSection holds the depth of the open style section, 0 when there is none; the style
    // reader gets depths counted from 1 at that section.
    if (m_styleSection) {
        m_styles.startElement(name, attributes, depth - m_styleSection + 1);
        return;
    }
    if (depth == 1) {
        // Any other root ends the parse with an error.
        if (tag != Tag::Document)
            throwNotWordDocument("the XML document is not a Word 2003 document");
        return;
    }
    if (depth == 2) {
        if (tag == Tag::StyleSection) {
            m_styleSection = depth;
            m_styles.startElement(name, attributes, 1);
        } else if (tag == Tag::Body) {
            m_inBody = true;
        } else {
            skipFrom(depth); // the document's properties, its background, shapes' defaults
        }
        return;
    }
    // Inside a measured picture, unknown elements go to the object to work out its width; known
    // tags still take the body path.
    if (m_object && tag == Tag::Other)
        m_object->element(name, attributes);
    else if (m_inBody)
        startInBody(tag, attributes, depth);
}

void Story::startInBody(Tag tag, const XmlAttributes& attributes, std::size_t depth)
{
    // Children of a w:sectPr reach here only when headers or footers are read, since otherwise the
    // w:sectPr itself is skipped.
    if (parent() == Tag::SectPr) {
        if (tag == Tag::Hdr || tag == Tag::Ftr)
            startHeaderFooter(tag, depth);
        else
            skipFrom(depth); // the page, its margins and columns
        return;
    }
    switch (tag) {
    case Tag::P:
        startParagraph();
        break;
    case Tag::PStyle:
        // w:pStyle counts only as a direct child of w:pPr.
        if (parent() == Tag::PPr && !m_paragraphs.empty())
            m_paragraphs.back().styleId = attributes.find(kWordNs, "val").value_or("");
        break;
    case Tag::Vanish:
        if (parent() == Tag::RPr) {
            const bool hidden = wml::onOff(attributes.find(kWordNs, "val"));
            // A w:vanish in the paragraph mark's w:rPr hides the mark; in a run's w:rPr it hides
            // the run.
            if (grandparent() == Tag::PPr && !m_paragraphs.empty())
                m_paragraphs.back().markHiddenDirectly = hidden;
            else if (grandparent() == Tag::R)
                m_run.hiddenDirectly = hidden;
        }
        break;
    case Tag::RStyle:
        if (parent() == Tag::RPr && grandparent() == Tag::R)
            m_run.styleId = attributes.find(kWordNs, "val").value_or("");
        break;
    case Tag::SectPr:
        if (parent() == Tag::PPr && !m_paragraphs.empty())
            m_paragraphs.back().endsSection = true;
        // Counted even when its contents are skipped, so a header gets the zero-based index of the
        // section it ends; the second w:sectPr gives index 1.
        ++m_sections;
        if (!m_readsHeadersFooters)
            skipFrom(depth);
        break;
    case Tag::R:
        startRun();
        break;
    case Tag::DelText:
        // In the final view deleted text is dropped; in other views it is read like w:t.
        if (m_changeView == ChangeView::Final) {
            skipFrom(depth);
            break;
        }
        [[fallthrough]];
    case Tag::T:
        // Only text directly in a run is gathered.
        if (parent() == Tag::R) {
            m_inText = true;
            m_textPreservesSpace = m_preserveSpace.back();
            m_text.clear();
        }
        break;
    case Tag::Tab:
        if (parent() == Tag::R)
            runCharacter(marks::text(marks::kTab));
        break;
    case Tag::Br:
        if (parent() == Tag::R) {
            // A missing or unknown type is a line break.
            const std::string_view kind = attributes.find(kWordNs, "type").value_or("");
            runCharacter(marks::text(kind == "page" ? marks::kPageBreak
                    : kind == "column"              ? marks::kColumnBreak
                                                    : marks::kLineBreak));
        }
        break;
    case Tag::Cr:
        // Unlike w:tab and w:br, these marks need no w:r parent; runCharacter still decides
        // whether they are sent.
        runCharacter(marks::text(marks::kLineBreak));
        break;
    case Tag::NoBreakHyphen:
        runCharacter(marks::text(marks::kNoBreakHyphen));
        break;
    case Tag::SoftHyphen:
        runCharacter(marks::text(marks::kOptionalHyphen));
        break;
    case Tag::Sym:
        runCharacter(marks::kSymbol);
        break;
    case Tag::NoteMark:
        runCharacter(marks::text(marks::kNoteReference));
        break;
    case Tag::Footnote:
    case Tag::Endnote:
        startNote(tag, attributes, depth);
        break;
    case Tag::Annotation:
        annotation(attributes, depth);
        break;
    case Tag::Graphic:
        // A picture outside a visible run is skipped; one to be measured opens m_object; otherwise
        // it is skipped unless text boxes are read or an object is already being measured.
        if (!inVisibleRun())
            skipFrom(depth);
        else if (m_measuresObjects && !m_object)
            m_object.emplace(depth);
        else if (!m_readsTextBoxes && !m_object)
            skipFrom(depth);
        break;
    case Tag::TxbxContent:
        // A text box opens an inner story only when text boxes are wanted and its run is visible.
        if (m_readsTextBoxes && inVisibleRun()) {
            openInner(Inner::TextBox, depth);
            m_sink.beginTextBox();
        } else {
            skipFrom(depth);
        }
        break;
    case Tag::FldChar:
        fieldCharacter(attributes.find(kWordNs, "fldCharType").value_or(""));
        break;
    case Tag::DelInstrText:
        if (m_changeView == ChangeView::Final) {
            skipFrom(depth);
            break;
        }
        [[fallthrough]];
    case Tag::InstrText:
        // Field code is gathered only when the element sits directly in a run.
        m_inFieldCode = parent() == Tag::R;
        break;
    case Tag::ListLabel:
        // w:listPr is not in the tag table, so the label's parent shows as Other under w:pPr.
        if (m_readsListLabels && parent() == Tag::Other && grandparent() == Tag::PPr
            && !m_paragraphs.empty())
            m_paragraphs.back().listLabel = attributes.find(kAuxHintNs, "val").value_or("");
        break;
    case Tag::Hlink:
        // w:dest, the address, and w:bookmark, the place in the document.
        if (m_readsLinkTargets) {
            std::string target(attributes.find(kWordNs, "dest").value_or(""));
            // Example: no dest and bookmark x give "#x"; both give dest followed by "#" and the
            // bookmark.
            if (const auto place = attributes.find(kWordNs, "bookmark"); place && !place->empty())
                target.append("#").append(*place);
            m_links.open(std::move(target));
        }
        break;
    case Tag::FldSimple:
        if (m_readsLinkTargets)
            m_links.open(hyperlinkTargetOf(attributes.find(kWordNs, "instr").value_or("")));
        break;
    case Tag::Skipped:
    case Tag::StyleSection: // a pasted chunk's own styles and lists
        skipFrom(depth);
        break;
    default:
        break;
    }
}

void Story::endElement(const XmlName&)
{
    const std::size_t depth = m_path.depth();
    const Tag tag = m_path.current();
    // When m_skip takes this end, only the pops below run.
    if (!m_skip.ends(depth)) {
        if (m_styleSection) {
            m_styles.endElement(depth - m_styleSection + 1);
            // The style section's own end returns the story to the document level.
            if (depth == m_styleSection)
                m_styleSection = 0;
        } else if (depth == 2 && tag == Tag::Body) {
            m_inBody = false;
        } else if (depth > 2 && m_inBody) {
            endInBody(tag);
        }
    }
    // Popped for every element so the stack keeps pace with the path.
    m_preserveSpace.pop_back();
    m_path.leave();
}

void Story::endInBody(Tag tag)
{
    // The measured object ends at its own depth; an unknown width sends nothing.
    if (m_object && m_object->depth() == m_path.depth()) {
        if (const auto width = m_object->width())
            m_sink.inlineObject(*width);
        m_object.reset();
    }
    // An inner story or revision ends at the element that opened it, and that element needs
    // nothing more.
    if (!m_inner.empty() && m_inner.back().depth == m_path.depth()) {
        closeInner();
        return;
    }
    if (!m_revisions.empty() && m_revisions.back().depth == m_path.depth()) {
        m_sink.endRevision(m_revisions.back().revision);
        m_revisions.pop_back();
        return;
    }
    switch (tag) {
    case Tag::T:
    case Tag::DelText:
        if (m_inText)
            flushText();
        break;
    case Tag::InstrText:
    case Tag::DelInstrText:
        m_inFieldCode = false;
        break;
    case Tag::Hlink:
    case Tag::FldSimple:
        if (m_readsLinkTargets)
            m_links.close(inVisibleBlock(), m_sink);
        break;
    case Tag::RPr:
        // Only a run's w:rPr needs resolving; the mark's w:vanish was read when it started.
        if (parent() == Tag::R)
            resolveRun();
        break;
    case Tag::PPr:
        // Resolved again now that w:pStyle, the mark's w:vanish and the list label are known.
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
        // Cells and rows end only when inVisibleBlock holds.
        if (inVisibleBlock())
            m_sink.cellEnd();
        break;
    case Tag::Tr:
        if (inVisibleBlock())
            m_sink.rowEnd();
        break;
    default:
        break;
    }
}

void Story::characters(std::string_view text)
{
    // Field code is gathered apart from shown text, so an instrText's characters go no further
    // than here.
    if (m_inFieldCode && !m_skip.active())
        m_fields.code(text);
    if (!m_inText || m_skip.active())
        return;
    // One text element is held whole, its spaces at the ends trimmed when it ends.
    if (m_text.size() + text.size() > limits::kMaxDocumentTextBytes)
        throw Error("The document's text is larger than the limit of "
            + std::to_string(limits::kMaxDocumentTextBytes >> 20) + " MiB");
    // Reached only after the size check, which compares this one element's gathered text, not the
    // whole document's, with the limit.
    growWithin(m_text, text.size(), m_textMemory);
    m_text.append(text);
}

void Story::flushText()
{
    m_inText = false;
    // Text outside a visible run is discarded, but the buffer is cleared either way.
    if (inVisibleRun()) {
        // A line end written into the text is a space as Word shows it, not a paragraph end.
        std::replace_if(
            m_text.begin(), m_text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        // Without xml:space preserve, "  a b " is sent as "a b".
        m_sink.text(m_textPreservesSpace ? std::string_view(m_text) : trimmedAsciiSpace(m_text));
    }
    m_text.clear();
}

// Revisions show as the sink's view has them (by default the final text: insertions stay,
// deletions go). A comment stands where its mark does.
void Story::annotation(const XmlAttributes& attributes, std::size_t depth)
{
    const std::string_view type = attributes.find(kWordNs, "type").value_or("");
    const bool deletion = type == "Word.Deletion";
    const bool insertion = type == "Word.Insertion";
    // Inside properties, every annotation's subtree is skipped whatever its type.
    if (m_path.inside(Tag::PPr) || m_path.inside(Tag::RPr)) {
        // A paragraph mark's insertion or deletion is told at its paragraph's end; the other
        // revisions of properties hold the formatting before the change.
        if ((deletion || insertion) && parent() == Tag::RPr && grandparent() == Tag::PPr
            && !m_paragraphs.empty())
            (deletion ? m_paragraphs.back().markDeleted : m_paragraphs.back().markInserted) = true;
        skipFrom(depth);
    } else if ((deletion || insertion) && m_changeView != ChangeView::Final) {
        const Revision revision = deletion ? Revision::Deletion : Revision::Insertion;
        m_revisions.push_back({depth, revision});
        m_sink.beginRevision(revision);
    } else if (deletion) {
        skipFrom(depth);
    } else if (type == "Word.Comment") {
        startComment(attributes, depth);
    }
    // What an insertion, a change of formatting or any other annotation holds is text.
}

void Story::startNote(Tag tag, const XmlAttributes& attributes, std::size_t depth)
{
    // Separators belong to the document's settings; notes in notes or comments are none.
    if (!inVisibleRun() || insideNoteOrComment()
        || attributes.find(kWordNs, "type").value_or("normal") != "normal") {
        // Notes here get no id, so ids count only the notes and comments that are told.
        skipFrom(depth);
        return;
    }
    const auto suppressed = attributes.find(kWordNs, "suppressRef");
    // suppressRef set means the note shows no number.
    const bool numbered = !(suppressed && wml::onOff(suppressed)); // else a custom mark follows
    // Ids count footnotes, endnotes and comments together, and an endnote takes one even when
    // endnotes are not read.
    const std::string id = nextNoteId();
    // Footnotes are told whatever the sink wants, unlike endnotes and comments.
    if (tag == Tag::Footnote) {
        m_sink.footnoteReference(id, numbered);
        openInner(Inner::Footnote, depth);
        m_sink.beginFootnote(id);
        return;
    }
    // The endnote's number mark stays in the text even when the note's contents are skipped.
    if (numbered)
        m_sink.text(marks::text(marks::kNoteReference));
    if (!m_readsEndnotes) {
        skipFrom(depth);
        return;
    }
    m_sink.endnoteReference(id);
    openInner(Inner::Endnote, depth);
    m_sink.beginEndnote(id);
}

void Story::startComment(const XmlAttributes& attributes, std::size_t depth)
{
    // The comment mark is sent before any check, so it stands in the text even when comments are
    // not read.
    runCharacter(marks::text(marks::kComment));
    const bool inComment = std::any_of(m_inner.begin(), m_inner.end(),
        [](const InnerStory& inner) { return inner.kind == Inner::Comment; });
    // A comment nested in another comment is skipped.
    if (!m_readsComments || !inVisibleRun() || inComment) {
        skipFrom(depth);
        return;
    }
    const std::string id = nextNoteId();
    m_sink.commentReference(id);
    openInner(Inner::Comment, depth);
    m_sink.beginComment(id);
    m_sink.commentDetails(attributes.find(kAnnotationNs, "author").value_or(""),
        isoDateText(attributes.find(kAnnotationNs, "createdate").value_or("")));
}

// Notes and comments are told by ids of their own, in the order they stand.
std::string Story::nextNoteId()
{
    // Incremented first, so ids start at "1".
    if (++m_notes > limits::kMaxFootnotes)
        throw Error("The document holds more than the limit of "
            + std::to_string(limits::kMaxFootnotes) + " notes and comments");
    return std::to_string(m_notes);
}

// A section's headers and footers stand in the properties that end it, in the order the file
// keeps them.
void Story::startHeaderFooter(Tag tag, std::size_t depth)
{
    const TextPart part = tag == Tag::Hdr ? TextPart::Headers : TextPart::Footers;
    // Headers and footers inside any inner story are skipped.
    if (!m_sink.wants(part) || !m_inner.empty()) {
        skipFrom(depth);
        return;
    }
    // m_sections is at least 1 here, since the enclosing w:sectPr was counted when it started.
    m_sink.beginHeaderFooter(part, m_sections - 1);
    openInner(Inner::HeaderFooter, depth);
}

bool Story::insideNoteOrComment() const
{
    return std::any_of(m_inner.begin(), m_inner.end(), [](const InnerStory& inner) {
        // Text boxes and headers or footers do not count, so notes may still open within them.
        return inner.kind != Inner::TextBox && inner.kind != Inner::HeaderFooter;
    });
}

// An inner story's runs and fields are its own: the run that holds it goes on after it.
void Story::openInner(Inner kind, std::size_t depth)
{
    // Field state is copied, then reset, so the inner story starts with no open fields.
    m_inner.push_back({kind, depth, std::move(m_run), m_inRun, m_fields});
    m_run = {};
    m_inRun = false;
    m_fields.reset();
}

void Story::closeInner()
{
    InnerStory& inner = m_inner.back();
    switch (inner.kind) {
    case Inner::Footnote:
        m_sink.endFootnote();
        break;
    case Inner::Endnote:
        m_sink.endEndnote();
        break;
    case Inner::Comment:
        m_sink.endComment();
        break;
    case Inner::TextBox:
        m_sink.endTextBox();
        break;
    case Inner::HeaderFooter:
        m_sink.endHeaderFooter();
        break;
    }
    // The outer run, its run flag and its field state resume as they were before the inner story.
    m_run = std::move(inner.run);
    m_inRun = inner.inRun;
    m_fields = std::move(inner.fields);
    m_inner.pop_back();
}

void Story::startParagraph()
{
    m_paragraphs.emplace_back();
    resolveParagraph();
}

void Story::resolveParagraph()
{
    if (m_paragraphs.empty())
        return;
    Paragraph& paragraph = m_paragraphs.back();
    // An empty style id means the sheet's default paragraph style.
    const std::string& style
        = paragraph.styleId.empty() ? m_styles.defaultParagraphStyle() : paragraph.styleId;
    paragraph.runsHiddenByStyle = m_styles.hiddenByStyle(style).value_or(false);
    // A direct w:vanish on the mark wins over the style's hidden setting.
    paragraph.markHidden = paragraph.markHiddenDirectly.value_or(paragraph.runsHiddenByStyle);
    // The label Word showed, and a tab, before the paragraph's text.
    if (!paragraph.listLabel.empty() && !paragraph.runsHiddenByStyle && inVisibleBlock())
        m_sink.text(paragraph.listLabel + std::string(marks::text(marks::kTab)));
}

void Story::endParagraph()
{
    if (m_paragraphs.empty())
        return;
    // Moved out and popped first, so the early return still closes the paragraph.
    const Paragraph paragraph = std::move(m_paragraphs.back());
    m_paragraphs.pop_back();
    if (!inVisibleBlock() || paragraph.markHidden
        || !showsRevisedMark(m_changeView, paragraph.markInserted, paragraph.markDeleted))
        return; // a hidden mark, or one the view leaves out, joins the paragraph to the next
    // A paragraph whose w:pPr held w:sectPr ends its section instead of being a plain paragraph
    // end.
    if (paragraph.endsSection)
        m_sink.sectionEnd();
    else
        m_sink.paragraphEnd();
}

void Story::startRun()
{
    m_inRun = true;
    m_run = {};
    // Runs start hidden when the paragraph style hides them; resolveRun may change that after
    // w:rPr.
    m_run.hidden = !m_paragraphs.empty() && m_paragraphs.back().runsHiddenByStyle;
}

void Story::resolveRun()
{
    // A direct w:vanish wins over the character style; a style that states nothing leaves the
    // paragraph style's default.
    if (m_run.hiddenDirectly) {
        m_run.hidden = *m_run.hiddenDirectly;
        return;
    }
    if (!m_run.styleId.empty())
        if (const std::optional<bool> byStyle = m_styles.hiddenByStyle(m_run.styleId))
            m_run.hidden = *byStyle;
}

void Story::fieldCharacter(std::string_view kind)
{
    if (kind == "begin") {
        m_fields.begin();
    } else if (kind == "separate") {
        m_fields.separate();
    } else if (kind == "end") {
        // The text a field shows when it has no result, if any, goes out as part of the run.
        if (const std::string shown = m_fields.end(); !shown.empty())
            runCharacter(shown);
        // Sent after each field's end, in a visible run, when link targets are wanted.
        if (m_readsLinkTargets && inVisibleRun())
            m_sink.linkTarget(m_fields.endedLinkTarget());
    }
}

void Story::runCharacter(std::string_view character)
{
    // Drops the mark unless inVisibleRun holds.
    if (inVisibleRun())
        m_sink.text(character);
}

} // namespace lindenmoor::wordml
