#include "word/odt/odt_reader.h"

#include "common/text.h"
#include "word/model/document_properties.h"
#include "word/model/text_sink.h"
#include "word/odt/odt_hidden_styles.h"
#include "word/odt/odt_list_counters.h"
#include "word/odt/odt_namespaces.h"
#include "word/odt/odt_styles.h"
#include "word/odt/odt_tracked_changes.h"
#include "word/shared/read_errors.h"
#include "word/shared/text_marks.h"
#include "word/shared/xml_parser.h"
#include "word/shared/xml_walk.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

namespace {

using namespace odf;

constexpr std::string_view kTextMimeType = "application/vnd.oasis.opendocument.text";

std::string listStylesOf(std::string_view styles);
constexpr int kMaxRepeat = 1000; // repeated empty cells (and spanned columns) taken, at most

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int numberAttribute(
    const XmlAttributes& attributes, std::string_view ns, std::string_view local, int fallback)
{
    const auto value = attributes.find(ns, local);
    int number = fallback;
    if (value)
        std::from_chars(value->data(), value->data() + value->size(), number);
    return number > 0 ? number : fallback;
}

// Shapes whose paragraphs are their text, as a text box's are.
bool isShapeWithText(std::string_view local)
{
    static constexpr std::string_view kShapes[]
        = {"text-box", "custom-shape", "rect", "ellipse", "circle", "polygon", "polyline", "path",
            "line", "connector", "caption", "measure", "regular-polygon"};
    return std::find(std::begin(kShapes), std::end(kShapes), local) != std::end(kShapes);
}

// A master page's headers and footers: "default", "first", "even" of each.
std::optional<TextPart> headerFooterKind(std::string_view local)
{
    if (local == "header" || local == "header-first" || local == "header-left")
        return TextPart::Headers;
    if (local == "footer" || local == "footer-first" || local == "footer-left")
        return TextPart::Footers;
    return std::nullopt;
}

// List labels, when asked for: the styles that define them, read from the style sections
// as they pass, and the lists' counters.
struct ListLabels {
    OdtStyleSheet styles;
    OdtListCounters counters;
    // styles.xml, read only when a list's style is not among content.xml's own.
    const ZipArchive* package = nullptr;
    bool namedStylesRead = false;
    std::size_t section = 0; // the depth of the style section being read; 0 outside
    bool inListStyle = false;

    // Only what labels need goes to the style sheet: the list styles, and the styles
    // themselves for the list style a paragraph style names, without their properties.
    void startElement(const XmlName& name, const XmlAttributes& attributes, std::size_t depth)
    {
        if (!section) {
            if (name.ns == kOfficeNs
                && (name.local == "styles" || name.local == "automatic-styles")) {
                section = depth;
                styles.startElement(name, attributes, 1);
            }
            return;
        }
        const std::size_t level = depth - section + 1;
        if (level == 2) {
            // Of the styles, paragraphs' alone name list styles.
            inListStyle = name.ns == kTextNs && name.local == "list-style";
            if (inListStyle
                || (name.ns == kStyleNs && name.local == "style"
                    && attributes.find(kStyleNs, "family") == "paragraph"))
                styles.startElement(name, attributes, level);
        } else if (inListStyle) {
            styles.startElement(name, attributes, level);
        }
    }
    void endElement(const XmlName& name, std::size_t depth)
    {
        if (!section)
            return;
        const std::size_t level = depth - section + 1;
        if (level <= 2 || inListStyle)
            styles.endElement(name, level);
        if (level == 2)
            inListStyle = false;
        if (depth == section)
            section = 0;
    }
};

// Reads a part's list styles (styles.xml's) into the labels' style sheet.
class ListStylesPart final : public XmlHandler {
public:
    explicit ListStylesPart(ListLabels& labels)
        : m_labels(labels)
    {
    }
    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        m_labels.startElement(name, attributes, ++m_depth);
    }
    void endElement(const XmlName& name) override { m_labels.endElement(name, m_depth--); }

private:
    ListLabels& m_labels;
    std::size_t m_depth = 0;
};

class ContentHandler final : public XmlHandler {
public:
    explicit ContentHandler(TextSink& sink)
        : m_sink(sink)
        , m_readsTextBoxes(sink.wants(TextPart::TextBoxes))
        , m_measuresObjects(sink.measuresObjects())
        , m_readsComments(sink.wants(TextPart::Comments))
        , m_readsEndnotes(sink.wants(TextPart::Endnotes))
        , m_readsLinkTargets(sink.wants(TextPart::LinkTargets))
        , m_listLabels(sink.wants(TextPart::ListLabels) ? std::make_unique<ListLabels>() : nullptr)
        , m_changeView(sink.changeView())
        , m_readsEmbedded(sink.wants(TextPart::Embedded))
    {
    }

    // What list labels are read by, when they are: the package whose styles.xml holds the
    // named list styles.
    ListLabels* listLabels() noexcept { return m_listLabels.get(); }
    // The package whose objects the text embeds; none for a flat document.
    void setPackage(const ZipArchive* package) noexcept { m_package = package; }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        ++m_depth;
        if (m_listLabels)
            m_listLabels->startElement(name, attributes, m_depth);
        if (m_skip.active())
            return;
        if (m_trackedChangesDepth) {
            m_trackedChanges->startElement(name, attributes, m_depth - m_trackedChangesDepth);
            return;
        }
        if (name.ns == kOfficeNs) {
            if (name.local == "text" && m_bodyDepth)
                m_inText = true;
            else if (name.local == "body")
                m_bodyDepth = m_depth;
            else if (name.local == "annotation" && m_inText)
                annotationStart();
            return;
        }
        if (name.ns == kStyleNs) {
            m_hiddenStyles.startElement(name, attributes, m_depth);
            styleStart(name.local, attributes);
            return;
        }
        if (!m_inText)
            return;
        if (m_annotationDepth && name.ns != kTextNs && name.ns != kTableNs) {
            // Who wrote the comment and when are read; nothing else but its text.
            if (name.ns == kDublinCoreNs && m_depth == m_annotationDepth + 1
                && (name.local == "creator" || name.local == "date"))
                m_annotationDetail = name.local == "creator" ? &m_commentAuthor : &m_commentDate;
            else
                skip();
            return;
        }
        if (name.ns == kDrawNs) {
            drawStart(name.local, attributes);
            return;
        }
        if (name.ns == kTableNs) {
            tableStart(name.local, attributes);
            return;
        }
        if (name.ns != kTextNs)
            return;
        const std::string_view local = name.local;
        if (local == "p" || local == "h") {
            m_paragraphStarted = false;
            m_pendingSpace = false;
            m_hidden.push_back(
                m_hiddenStyles.hides(true, attributes.find(kTextNs, "style-name").value_or(""))
                    .value_or(false));
            if (m_listLabels)
                listLabel(std::string(attributes.find(kTextNs, "style-name").value_or("")));
        } else if (local == "span") {
            spanBoundary();
            m_hidden.push_back(
                m_hiddenStyles.hides(false, attributes.find(kTextNs, "style-name").value_or(""))
                    .value_or(hidden()));
        } else if (local == "s") {
            content(std::string(static_cast<std::size_t>(
                                    std::min(numberAttribute(attributes, kTextNs, "c", 1), 100000)),
                ' '));
            // The spaces it stands for are not white space of the text: one after it shows.
            m_lastWasSpace = false;
        } else if (m_listLabels && (local == "list-item" || local == "list-header")) {
            m_listLabels->counters.startItem(attributes, local == "list-item");
        } else if (m_listLabels && local == "list") {
            m_listLabels->counters.startList(attributes);
        } else if (local == "a" && m_readsLinkTargets) {
            m_links.push_back(
                {m_depth, std::string(attributes.find(kXlinkNs, "href").value_or(""))});
        } else if (local == "tab") {
            content(marks::text(marks::kTab));
        } else if (local == "line-break") {
            content(marks::text(marks::kLineBreak));
        } else if (local == "note") {
            noteStart(attributes);
        } else if (local == "note-citation") {
            if (const auto label = attributes.find(kTextNs, "label"); label && !label->empty())
                content(*label);
            skip(); // the number as shown; the mark stands for it
        } else if (local == "note-body") {
            if (!m_readsNoteBody)
                skip();
        } else if (local == "tracked-changes" && m_changeView != ChangeView::Final) {
            if (!m_trackedChanges)
                m_trackedChanges = std::make_unique<OdtTrackedChanges>();
            m_trackedChangesDepth = m_depth;
        } else if ((local == "change-start" || local == "change-end" || local == "change")
            && m_trackedChanges) {
            change(local, attributes.find(kTextNs, "change-id").value_or(""));
        } else if (local == "tracked-changes" || local == "number" || local == "ruby-text"
            || local == "hidden-text" || local == "hidden-paragraph" || local == "sequence-decls"
            || local == "variable-decls" || local == "user-field-decls"
            || local == "index-title-template") {
            skip();
        }
    }

    void endElement(const XmlName& name) override
    {
        if (m_listLabels)
            m_listLabels->endElement(name, m_depth);
        if (m_skip.ends(m_depth)) {
            --m_depth;
            return;
        }
        if (m_trackedChangesDepth) {
            if (m_depth == m_trackedChangesDepth)
                m_trackedChangesDepth = 0;
            else
                m_trackedChanges->endElement(name, m_depth - m_trackedChangesDepth);
            --m_depth;
            return;
        }
        m_hiddenStyles.endElement(m_depth);
        if (m_annotationDetail) {
            m_annotationDetail = nullptr;
        } else if (m_depth == m_annotationDepth) {
            annotationEnd();
        } else if (m_depth == m_headerFooterDepth) {
            flush();
            m_sink.endHeaderFooter();
            m_headerFooterDepth = 0;
            m_inText = false;
        } else if (!m_boxDepths.empty() && m_depth == m_boxDepths.back()) {
            boxEnd();
        } else if (name.ns == kOfficeNs && name.local == "text")
            m_inText = false;
        else if (m_inText && name.ns == kTextNs) {
            if (name.local == "p" || name.local == "h") {
                // A space that ends a paragraph stays: the writers that made the file rely on
                // it, as they write a space at a paragraph's start as <text:s/>.
                if (m_pendingSpace)
                    m_text.push_back(' ');
                flush();
                // A mark inside an insertion is one the insertion made.
                if (showsRevisedMark(m_changeView, m_openInsertions != 0, false))
                    m_sink.paragraphEnd();
                m_paragraphStarted = false;
                m_pendingSpace = false;
                popHidden();
            } else if (name.local == "note") {
                noteEnd();
            } else if (name.local == "span") {
                spanBoundary();
                popHidden();
            } else if (name.local == "list" && m_listLabels) {
                m_listLabels->counters.endList();
            } else if (name.local == "a" && !m_links.empty() && m_links.back().depth == m_depth) {
                flush();
                if (!hidden())
                    m_sink.linkTarget(m_links.back().target);
                m_links.pop_back();
            }
        } else if (m_inText && name.ns == kTableNs) {
            tableEnd(name.local);
        }
        --m_depth;
    }

    void characters(std::string_view text) override
    {
        if (m_trackedChangesDepth && !m_skip.active())
            m_trackedChanges->characters(text);
        if (m_annotationDetail) {
            constexpr std::size_t kMaxDetailBytes = 256;
            m_annotationDetail->append(text.substr(
                0, kMaxDetailBytes - std::min(kMaxDetailBytes, m_annotationDetail->size())));
            return;
        }
        if (m_skip.active() || !m_inText || m_trackedChangesDepth)
            return;
        // Runs of white space are one space; none at the start of a paragraph.
        for (const char c : text) {
            if (isWhiteSpace(c)) {
                if (m_paragraphStarted && !m_lastWasSpace && !hidden())
                    m_pendingSpace = true;
                continue;
            }
            appendContent(std::string_view(&c, 1));
        }
    }

private:
    struct Table {
        std::vector<int> rowsSpannedBelow; // per column: rows still covered from above
        std::size_t column = 0;
    };

    void skip() { m_skip.from(m_depth); }

    // Whether the text being read is hidden by its paragraph's or span's style.
    bool hidden() const { return !m_hidden.empty() && m_hidden.back(); }
    void popHidden()
    {
        if (!m_hidden.empty())
            m_hidden.pop_back();
    }

    void appendContent(std::string_view text)
    {
        if (text.empty() || hidden())
            return;
        if (m_pendingSpace) {
            m_text.push_back(' ');
            m_pendingSpace = false;
        }
        m_text.append(text);
        m_paragraphStarted = true;
        m_lastWasSpace = text.back() == ' ';
    }

    void content(std::string_view text) { appendContent(text); }

    // What came before a span's start or end is in the format around it, a space between
    // words included.
    void spanBoundary()
    {
        if (m_pendingSpace) {
            m_pendingSpace = false;
            appendContent(" ");
        }
        flush();
    }

    void flush()
    {
        if (!m_text.empty())
            m_sink.text(m_text);
        m_text.clear();
    }

    // Where a tracked insertion starts or ends, or where a deletion took text out: that text
    // is told there, its paragraphs' ends as the paragraph ends the deletion took too.
    void change(std::string_view local, std::string_view id)
    {
        const std::optional<Revision> revision = m_trackedChanges->revisionOf(id);
        if (!revision || hidden())
            return;
        spanBoundary();
        if (local == "change-start" && *revision == Revision::Insertion) {
            ++m_openInsertions;
            m_sink.beginRevision(Revision::Insertion);
        } else if (local == "change-end" && *revision == Revision::Insertion) {
            if (m_openInsertions == 0)
                return;
            --m_openInsertions;
            m_sink.endRevision(Revision::Insertion);
        } else if (local == "change" && *revision == Revision::Deletion) {
            const std::vector<std::string>& paragraphs = *m_trackedChanges->deletedParagraphs(id);
            m_sink.beginRevision(Revision::Deletion);
            for (std::size_t i = 0; i < paragraphs.size(); ++i) {
                if (i > 0)
                    m_sink.paragraphEnd();
                m_sink.text(paragraphs[i]);
            }
            m_sink.endRevision(Revision::Deletion);
        }
    }

    void noteStart(const XmlAttributes& attributes)
    {
        m_noteIsFootnote
            = attributes.find(kTextNs, "note-class").value_or("footnote") == "footnote";
        m_readsNoteBody = m_noteIsFootnote || m_readsEndnotes;
        flush();
        if (!m_noteIsFootnote) {
            content(marks::text(marks::kNoteReference));
            flush();
            m_noteId = std::to_string(m_endnotes++);
            m_sink.endnoteReference(m_noteId); // told always: the layout shows its number
            if (!m_readsEndnotes)
                return;
            saveParagraph();
            m_sink.beginEndnote(m_noteId);
            m_inNote = true;
            return;
        }
        m_noteId = std::to_string(m_notes++);
        m_sink.footnoteReference(m_noteId, true);
        saveParagraph();
        m_sink.beginFootnote(m_noteId);
        m_inNote = true;
    }

    void noteEnd()
    {
        if (!m_inNote)
            return;
        flush();
        if (m_noteIsFootnote)
            m_sink.endFootnote();
        else
            m_sink.endEndnote();
        m_inNote = false;
        restoreParagraph();
    }

    // A note, box or comment inside a paragraph has paragraphs of its own; the one around it
    // goes on after it.
    void saveParagraph()
    {
        m_savedParagraphs.push_back({m_paragraphStarted, m_pendingSpace, m_lastWasSpace});
        m_paragraphStarted = false;
        m_pendingSpace = false;
        m_lastWasSpace = false;
    }

    void restoreParagraph()
    {
        if (m_savedParagraphs.empty())
            return;
        const SavedParagraph saved = m_savedParagraphs.back();
        m_savedParagraphs.pop_back();
        m_paragraphStarted = saved.started;
        m_pendingSpace = saved.pendingSpace;
        m_lastWasSpace = saved.lastWasSpace;
    }

    void annotationStart()
    {
        content(marks::text(marks::kComment));
        if (!m_readsComments || m_annotationDepth) {
            skip();
            return;
        }
        flush();
        const std::string id = std::to_string(m_comments++);
        m_sink.commentReference(id);
        saveParagraph();
        m_sink.beginComment(id);
        m_annotationDepth = m_depth;
    }

    void annotationEnd()
    {
        flush();
        m_sink.commentDetails(trimmedAsciiSpace(m_commentAuthor), isoDateText(m_commentDate));
        m_commentAuthor.clear();
        m_commentDate.clear();
        m_sink.endComment();
        m_annotationDepth = 0;
        restoreParagraph();
    }

    // Frames and groups hold shapes; a text box's or a shape's paragraphs are a box of text.
    // A frame set as a character stands in the text, its spaces around it kept.
    void drawStart(std::string_view local, const XmlAttributes& attributes)
    {
        if (local == "frame" && attributes.find(kTextNs, "anchor-type") == "as-char"
            && !m_annotationDepth && !hidden()) {
            if (m_pendingSpace) {
                m_pendingSpace = false;
                appendContent(" ");
            }
            m_paragraphStarted = true;
            m_lastWasSpace = false;
            const auto width = odtLengthTwips(attributes.find(kSvgNs, "width").value_or(""));
            if (m_measuresObjects && width && *width > 0) {
                flush();
                m_sink.inlineObject(*width);
            }
        }
        if (!m_readsTextBoxes && !m_readsEmbedded) {
            skip();
            return;
        }
        if (local == "frame" || local == "g" || local == "a")
            return;
        if ((local == "object" || local == "object-ole") && m_readsEmbedded) {
            embeddedObject(attributes.find(kXlinkNs, "href").value_or(""));
            skip();
            return;
        }
        if (!m_readsTextBoxes || !isShapeWithText(local)) {
            skip(); // pictures, objects, geometry
            return;
        }
        flush();
        saveParagraph();
        m_sink.beginTextBox();
        m_boxDepths.push_back(m_depth);
    }

    // An object of the package ("./Object 1"): a folder of its own parts (a text, a chart, a
    // formula...) or one file (an OLE object's compound file).
    void embeddedObject(std::string_view href)
    {
        if (!m_package || hidden() || href.empty() || href.find("://") != std::string_view::npos)
            return;
        if (href.starts_with("./"))
            href.remove_prefix(2);
        std::string name(href);
        BudgetedBytes memory;
        std::string kind;
        std::string bytes;
        const bool read = m_sink.takesEmbeddedObject(); // else named only
        if (const auto file = m_package->find(name)) {
            if (read)
                bytes = m_package->readAll(*file, &memory);
        } else if (const auto content = m_package->find(name + "/content.xml")) {
            name += "/content.xml";
            if (read) {
                bytes = m_package->readAll(*content, &memory);
                kind = objectKind(bytes);
            } else { // what kind of object it is, the content's start tells
                ZipEntryReader entry = m_package->open(*content);
                std::string head(8192, '\0');
                std::size_t got = 0;
                while (got < head.size())
                    if (const std::size_t more = entry.read(head.data() + got, head.size() - got))
                        got += more;
                    else
                        break;
                head.resize(got);
                kind = objectKind(head);
            }
        } else {
            return;
        }
        flush();
        m_sink.embeddedObject({bytes, kind, name});
    }

    // What an object's content.xml is, by the body it holds (or MathML's root, a formula).
    static std::string objectKind(std::string_view content)
    {
        const std::string_view head = content.substr(0, 8192);
        for (const std::string_view body :
            {"text", "spreadsheet", "chart", "presentation", "drawing"})
            if (head.find("<office:" + std::string(body)) != std::string_view::npos)
                return "application/vnd.oasis.opendocument."
                    + std::string(body == "drawing" ? "graphics" : body);
        if (head.find("<math") != std::string_view::npos)
            return "application/vnd.oasis.opendocument.formula";
        return {};
    }

    // A list paragraph's label, first in its item, and a tab before its text.
    void listLabel(const std::string& paragraphStyle)
    {
        ListLabels& labels = *m_listLabels;
        auto list = labels.counters.paragraph(labels.styles, paragraphStyle);
        if (!list && labels.counters.inList() && readNamedListStyles())
            list = labels.counters.paragraph(labels.styles, paragraphStyle);
        if (!list || !list->label || list->label->empty())
            return;
        appendContent(*list->label);
        appendContent(marks::text(marks::kTab));
        m_lastWasSpace = true; // no space of the markup's after the tab
    }

    // styles.xml's list styles, once, the first time a list's style is not content.xml's:
    // whether they were read now.
    bool readNamedListStyles()
    {
        ListLabels& labels = *m_listLabels;
        if (labels.namedStylesRead || !labels.package)
            return false;
        labels.namedStylesRead = true;
        const auto index = labels.package->find("styles.xml");
        if (!index)
            return false;
        ListStylesPart stylesPart(labels);
        BudgetedBytes memory;
        const std::string styles = labels.package->readAll(*index, &memory);
        parseXml("styles.xml", listStylesOf(styles), stylesPart);
        return true;
    }

    void boxEnd()
    {
        flush();
        m_sink.endTextBox();
        m_boxDepths.pop_back();
        restoreParagraph();
    }

    // Master pages, in styles.xml or a flat document, hold the headers and footers.
    void styleStart(std::string_view local, const XmlAttributes& attributes)
    {
        if (local == "master-page") {
            ++m_masterPages;
            return;
        }
        const std::optional<TextPart> kind = headerFooterKind(local);
        if (!kind || m_inText || m_masterPages == 0)
            return;
        if (!m_sink.wants(*kind) || attributes.find(kStyleNs, "display") == "false") {
            skip();
            return;
        }
        m_sink.beginHeaderFooter(*kind, m_masterPages - 1);
        m_headerFooterDepth = m_depth;
        m_inText = true;
        m_paragraphStarted = false;
        m_pendingSpace = false;
    }

    void tableStart(std::string_view local, const XmlAttributes& attributes)
    {
        if (local == "table") {
            m_tables.emplace_back();
        } else if (local == "table-row" && !m_tables.empty()) {
            m_tables.back().column = 0;
        } else if (local == "table-cell" && !m_tables.empty()) {
            Table& table = m_tables.back();
            // A span of more columns than a row can hold is taken as that many.
            const int columns = std::min(
                numberAttribute(attributes, kTableNs, "number-columns-spanned", 1), kMaxRepeat);
            const int rows = numberAttribute(attributes, kTableNs, "number-rows-spanned", 1);
            m_cellRepeat = std::min(
                numberAttribute(attributes, kTableNs, "number-columns-repeated", 1), kMaxRepeat);
            // The covered cells that follow in this row stand for the other columns of a span;
            // in the rows below, only the first column's covered cell is a cell of its own.
            for (int i = 0; i < columns; ++i) {
                const std::size_t column = table.column + static_cast<std::size_t>(i);
                if (table.rowsSpannedBelow.size() <= column)
                    table.rowsSpannedBelow.resize(column + 1, 0);
                table.rowsSpannedBelow[column] = i == 0 ? rows - 1 : 0;
            }
            ++table.column;
        } else if (local == "covered-table-cell" && !m_tables.empty()) {
            Table& table = m_tables.back();
            const std::size_t column = table.column++;
            // Covered from above (a row span) it is a cell of its own; covered from the left
            // (a column span) it is part of the cell before it.
            if (column < table.rowsSpannedBelow.size() && table.rowsSpannedBelow[column] > 0) {
                --table.rowsSpannedBelow[column];
                flush();
                m_sink.cellEnd();
            }
            skip();
        }
    }

    void tableEnd(std::string_view local)
    {
        if (local == "table") {
            if (!m_tables.empty())
                m_tables.pop_back();
        } else if (local == "table-cell") {
            flush();
            m_sink.cellEnd();
            // Repeated empty cells are cells too.
            for (int i = 1; i < m_cellRepeat; ++i)
                m_sink.cellEnd();
            m_cellRepeat = 1;
        } else if (local == "table-row") {
            flush();
            m_sink.rowEnd();
        }
    }

    struct SavedParagraph {
        bool started = false;
        bool pendingSpace = false;
        bool lastWasSpace = false;
    };

    TextSink& m_sink;
    const bool m_readsTextBoxes;
    const bool m_measuresObjects;
    const bool m_readsComments;
    const bool m_readsEndnotes;
    const bool m_readsLinkTargets;
    std::unique_ptr<ListLabels> m_listLabels;
    const ChangeView m_changeView;
    std::unique_ptr<OdtTrackedChanges> m_trackedChanges; // read when the view is not Final
    std::size_t m_trackedChangesDepth = 0; // while they are read
    std::size_t m_openInsertions = 0;
    const bool m_readsEmbedded;
    const ZipArchive* m_package = nullptr;
    struct Link {
        std::size_t depth; // of its text:a
        std::string target;
    };
    std::vector<Link> m_links; // open, innermost last
    std::size_t m_depth = 0;
    SubtreeSkip m_skip;
    std::size_t m_bodyDepth = 0;
    bool m_inText = false;

    OdtHiddenStyles m_hiddenStyles;
    std::vector<bool> m_hidden; // by open paragraph and span, whether its style hides it

    std::string m_text;
    bool m_paragraphStarted = false;
    bool m_pendingSpace = false;
    bool m_lastWasSpace = false;

    bool m_noteIsFootnote = false;
    bool m_readsNoteBody = false;
    bool m_inNote = false;
    int m_notes = 0;
    int m_endnotes = 0;
    int m_comments = 0;
    std::string m_noteId;
    std::vector<SavedParagraph> m_savedParagraphs;
    std::size_t m_annotationDepth = 0;
    std::string m_commentAuthor; // dc:creator and dc:date of the comment being read
    std::string m_commentDate;
    std::string* m_annotationDetail = nullptr; // which of them is being read
    std::vector<std::size_t> m_boxDepths;
    std::size_t m_headerFooterDepth = 0;
    std::size_t m_masterPages = 0;

    std::vector<Table> m_tables;
    int m_cellRepeat = 1;
};

// An entry whole, its room drawn from memory; empty when there is none.
std::string readEntry(const ZipArchive& package, std::string_view name, BudgetedBytes& memory)
{
    const auto index = package.find(name);
    return index ? package.readAll(*index, &memory) : std::string();
}

// Where the start tag at begin ends, after its '>'; npos when it does not (a '>' inside a
// quoted value does not end it).
std::size_t startTagEnd(std::string_view xml, std::size_t begin)
{
    char quote = 0;
    for (std::size_t at = begin; at < xml.size(); ++at) {
        const char c = xml[at];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return at + 1;
    }
    return std::string_view::npos;
}

// What list labels need of styles.xml, which is mostly the properties of its styles: the
// root's start tag (with its namespaces), then every list style whole and the start tag alone
// of every paragraph style (its name, parent and list style), which parse in a fraction of
// the time. styles.xml whole when it is not written with the usual prefixes.
std::string listStylesOf(std::string_view styles)
{
    const std::size_t root = styles.find("<office:document-styles");
    const std::size_t rootEnd = root == std::string_view::npos ? root : startTagEnd(styles, root);
    if (rootEnd == std::string_view::npos)
        return std::string(styles);
    std::string sliced(styles.substr(0, rootEnd));
    sliced.append("<office:styles>");
    const auto nameEnds = [&](std::size_t at) {
        return at < styles.size()
            && (styles[at] == ' ' || styles[at] == '>' || styles[at] == '/' || styles[at] == '\n'
                || styles[at] == '\r' || styles[at] == '\t');
    };
    constexpr std::string_view kListStyle = "<text:list-style";
    constexpr std::string_view kStyle = "<style:style";
    for (std::size_t at = styles.find('<', rootEnd); at != std::string_view::npos;
         at = styles.find('<', at + 1)) {
        const std::string_view rest = styles.substr(at);
        const bool listStyle = rest.starts_with(kListStyle) && nameEnds(at + kListStyle.size());
        const bool style = !listStyle && rest.starts_with(kStyle) && nameEnds(at + kStyle.size());
        if (!listStyle && !style)
            continue;
        const std::size_t tagEnd = startTagEnd(styles, at);
        if (tagEnd == std::string_view::npos)
            return std::string(styles);
        const std::string_view tag = styles.substr(at, tagEnd - at);
        const bool closed = tag.ends_with("/>");
        if (style) {
            if (tag.find("style:family=\"paragraph\"") != std::string_view::npos)
                sliced.append(tag.substr(0, tag.size() - (closed ? 2 : 1))).append("/>");
            at = tagEnd - 1; // on past the tag: each byte is looked at once
            continue;
        }
        std::size_t end = tagEnd;
        if (!closed) {
            end = styles.find("</text:list-style>", tagEnd);
            if (end == std::string_view::npos)
                return std::string(styles);
            end += 18;
        }
        sliced.append(styles.substr(at, end - at));
        at = end - 1;
    }
    return sliced.append("</office:styles></office:document-styles>");
}

// styles.xml keeps every style before the master pages, which hold all the headers and
// footers: when the usual prefix shows where they start, the root's start tag (with its
// namespaces) and the master pages alone are parsed, which is most of the time saved.
std::string masterPagesOf(std::string_view styles)
{
    const std::size_t root = styles.find("<office:document-styles");
    const std::size_t rootEnd = root == std::string_view::npos ? root : styles.find('>', root);
    const std::size_t masters = styles.find("<office:master-styles");
    if (rootEnd == std::string_view::npos || masters == std::string_view::npos || masters < rootEnd)
        return std::string(styles);
    std::string sliced(styles.substr(0, rootEnd + 1));
    const std::size_t mastersEnd = styles.find("</office:master-styles>", masters);
    if (mastersEnd == std::string_view::npos)
        return std::string(styles);
    sliced.append(styles.substr(masters, mastersEnd + 23 - masters));
    return sliced.append("</office:document-styles>");
}

} // namespace

std::unique_ptr<XmlHandler> makeOpenDocumentContentHandler(TextSink& sink)
{
    return std::make_unique<ContentHandler>(sink);
}

void checkOpenDocumentPackage(const ZipArchive& package)
{
    BudgetedBytes memory;
    std::string mimeType = readEntry(package, "mimetype", memory);
    while (!mimeType.empty() && isWhiteSpace(mimeType.back()))
        mimeType.pop_back();
    if (mimeType != kTextMimeType && mimeType != std::string(kTextMimeType) + "-template") {
        if (mimeType.find("spreadsheet") != std::string::npos)
            throwNotWordDocument("the file is a spreadsheet");
        if (mimeType.find("presentation") != std::string::npos)
            throwNotWordDocument("the file is a presentation");
        throwNotWordDocument("the OpenDocument file is not a text document (" + mimeType + ")");
    }
    if (readEntry(package, "META-INF/manifest.xml", memory).find("encryption-data")
        != std::string::npos)
        throwProtected();
}

void readOpenDocumentPackage(const ZipArchive& package, TextSink& sink)
{
    checkOpenDocumentPackage(package);
    const auto content = package.find("content.xml");
    if (!content)
        throwDamaged("the part content.xml is missing");
    ContentHandler handler(sink);
    handler.setPackage(&package);
    if (ListLabels* labels = handler.listLabels())
        labels->package = &package;
    ZipEntryReader entry = package.open(*content);
    parseXml("content.xml", entry, handler);
    if (!sink.wants(TextPart::Headers) && !sink.wants(TextPart::Footers))
        return;
    if (package.find("styles.xml")) {
        ContentHandler headersAndFooters(sink);
        BudgetedBytes memory;
        const std::string styles = readEntry(package, "styles.xml", memory);
        BudgetedBytes slicedMemory(styles.size());
        parseXml("styles.xml", masterPagesOf(styles), headersAndFooters);
    }
}

void readFlatOpenDocument(std::string_view bytes, TextSink& sink)
{
    ContentHandler handler(sink);
    parseXml("the flat document", bytes, handler);
}

} // namespace lindenmoor
