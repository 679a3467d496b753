/*
 * Follows a Word 2003 XML document's body alongside the text reader and tells a LayoutSink what
 * decides where its lines break. LayoutHandler receives every parse event and forwards each one to
 * the Story, which fills the style sheet from the sections before the body and sends the text to
 * the same builder. Meanwhile the handler sorts each Word element once into Element, tracks
 * ancestors with a path and per-kind open counts, and turns paragraph, run, section and table
 * properties into format calls. On a start the handler acts before the story sees the element; on
 * an end the story acts first, so any cellEnd from the story reaches the builder before leaveCell.
 */
#include "word/wordml/word2003_layout_reader.h"

#include "common/encoding.h"
#include "word/model/layout_sink.h"
#include "word/shared/xml_parser.h"
#include "word/shared/xml_walk.h"
#include "word/wordml/word2003_names.h"
#include "word/wordml/word2003_properties.h"
#include "word/wordml/word2003_story.h"
#include "word/wordml/word2003_style_sheet.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace lindenmoor {

namespace {

using namespace wordml;

// Left and right margin that every table's cells start with, until a w:tblCellMar child in dxa
// replaces it.
constexpr int kWordCellMargin = 108;
// Highest w:ilvl looked up; levels are clamped to 0 through this value before the style sheet is
// asked.
constexpr int kMaxListLevel = 8;
// Ceiling for TableState::column, so repeated gridBefore and spans cannot overflow the int; with
// spans of at most 64 the sums stay well within range.
constexpr int kMaxColumns = 1'000'000; // of a table's grid, far past any real table

// One open w:tbl: its grid column widths in document order, its cell margins, and the grid column
// the next cell starts in, reset to 0 at each w:tr.
struct TableState {
    std::vector<int> grid;
    int marginLeft = kWordCellMargin;
    int marginRight = kWordCellMargin;
    int column = 0;
};

// One open w:tc: how many grid columns it spans (1 to 64), whether a vertical merge covers it,
// whether enterCell was already sent, and its w:tcW width when that is given in dxa.
struct CellState {
    int span = 1;
    bool covered = false;
    bool entered = false;
    std::optional<int> preferredWidth;
};

// The elements the layout looks for, told apart once, when each starts.
enum class Element : std::uint8_t {
    Foreign, // of another namespace
    Word, // any other Word element
    P,
    R,
    PPr,
    RPr,
    PStyle,
    RStyle,
    ListPr,
    SectPr,
    Tbl,
    TblPr,
    TblGrid,
    GridCol,
    TblCellMar,
    Tr,
    TrPr,
    GridBefore,
    Tc,
    TcPr,
    // Notes, pictures and text boxes, headers and footers say nothing of the main text's
    // lines; nor do the styles and lists of a chunk pasted into the body.
    Skipped,
    Count
};

// Linear search of the table; Word names it does not hold, body among them, become Word.
Element wordElement(std::string_view local)
{
    static constexpr std::pair<std::string_view, Element> kElements[]
        = {{"p", Element::P}, {"r", Element::R}, {"pPr", Element::PPr}, {"rPr", Element::RPr},
            {"pStyle", Element::PStyle}, {"rStyle", Element::RStyle}, {"listPr", Element::ListPr},
            {"sectPr", Element::SectPr}, {"tbl", Element::Tbl}, {"tblPr", Element::TblPr},
            {"tblGrid", Element::TblGrid}, {"gridCol", Element::GridCol},
            {"tblCellMar", Element::TblCellMar}, {"tr", Element::Tr}, {"trPr", Element::TrPr},
            {"gridBefore", Element::GridBefore}, {"tc", Element::Tc}, {"tcPr", Element::TcPr},
            {"footnote", Element::Skipped}, {"endnote", Element::Skipped},
            {"pict", Element::Skipped}, {"hdr", Element::Skipped}, {"ftr", Element::Skipped},
            {"styles", Element::Skipped}, {"lists", Element::Skipped}};
    for (const auto& [name, element] : kElements)
        if (name == local)
            return element;
    return Element::Word;
}

// Passes every event to the text reader, which decides what text is seen and reads the style
// sheet before the body, and follows the body's formatting alongside, telling the builder
// before the text it applies to.
class LayoutHandler final : public XmlHandler {
public:
    // m_sheet refers to the story's style sheet, which the story fills from the sections it parses
    // before the body.
    LayoutHandler(Story& story, LayoutSink& builder)
        : m_story(story)
        , m_sheet(story.styles())
        , m_builder(builder)
    {
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        const Element element = isWord(name) ? wordElement(name.local) : Element::Foreign;
        m_path.enter(element);
        // Counted even inside skipped subtrees, so each increment meets the unconditional
        // decrement in endElement.
        ++m_open[static_cast<std::size_t>(element)];
        if (!m_skip.active()) {
            // Depth 1 is the root; at depth 2 only w:body sets m_inBody, and any sibling after it
            // clears it again.
            if (m_path.depth() == 2)
                m_inBody = element == Element::Word && name.local == "body";
            else if (m_inBody)
                start(element, name, attributes);
        }
        m_story.startElement(name, attributes);
    }

    void endElement(const XmlName& name) override
    {
        m_story.endElement(name);
        const Element element = m_path.current();
        // m_skip, given the depth, holds back the ends that belong to a skipped subtree, and only
        // body descendants reach end().
        if (!m_skip.ends(m_path.depth()) && m_inBody && m_path.depth() > 2)
            end(element);
        --m_open[static_cast<std::size_t>(element)];
        m_path.leave();
    }

    void characters(std::string_view text) override { m_story.characters(text); }

private:
    bool parentIs(Element element) const { return m_path.parentIs(element); }
    // Whether such an element is open above the current one.
    bool inside(Element element) const
    {
        // The current element counts itself, so it is discounted once; inside a nested w:tbl, for
        // example, Tbl's count is 2 and inside(Tbl) holds from the inner table itself.
        return m_open[static_cast<std::size_t>(element)] > (m_path.current() == element ? 1u : 0u);
    }

    void start(Element element, const XmlName& name, const XmlAttributes& attributes)
    {
        // Branches are tried in order: Skipped and Foreign go first, and the sectPr tests come
        // before the pPr test, so a w:sectPr inside w:pPr and its children go to the section, not
        // the paragraph.
        if (element == Element::Skipped) {
            m_skip.from(m_path.depth());
        } else if (element == Element::Foreign) {
            startForeign(name, attributes);
        } else if (element == Element::P) {
            // A paragraph or nested table starting in a cell whose w:tcPr has not ended enters
            // that cell now with what is known.
            enterPendingCell();
            startParagraph();
        } else if (element == Element::R) {
            m_runStyle.clear();
            m_run = {};
            // A run with no w:rPr keeps the paragraph's run format.
            m_builder.setRunFormat(m_paragraphRunFormat);
        } else if (element == Element::SectPr) {
            // Each section's properties start again from SectionState's defaults.
            m_section = {};
        } else if (inside(Element::SectPr)) {
            readSection(name.local, attributes);
        } else if (element == Element::Tbl) {
            enterPendingCell();
            m_tables.emplace_back();
        } else if (element == Element::Tr) {
            if (!m_tables.empty())
                m_tables.back().column = 0;
        } else if (element == Element::Tc) {
            m_cells.emplace_back();
        } else if (inside(Element::PPr) && !inside(Element::RPr)) {
            if (element == Element::PStyle)
                m_paragraphStyle = attributes.find(kWordNs, "val").value_or("");
            else
                readParagraphProperty(name, attributes, m_direct);
        } else if (parentIs(Element::RPr) && inside(Element::R)) {
            if (element == Element::RStyle)
                m_runStyle = attributes.find(kWordNs, "val").value_or("");
            else
                readRunProperty(name, attributes, m_run);
        } else if (parentIs(Element::TblCellMar) && !m_tables.empty()) {
            readCellMargin(name.local, attributes);
        } else if (element == Element::GridCol && parentIs(Element::TblGrid) && !m_tables.empty()) {
            // Missing or negative widths count as 0, so a span made only of such columns falls
            // back on the cell's own width.
            m_tables.back().grid.push_back(
                std::max(0, integerAttribute(attributes, "w").value_or(0)));
        } else if (element == Element::GridBefore && parentIs(Element::TrPr) && !m_tables.empty()) {
            // w:gridBefore moves past that many leading grid columns, 0 to 64, before the row's
            // first cell.
            advanceColumn(std::clamp(integerAttribute(attributes, "val").value_or(0), 0, 64));
        } else if (parentIs(Element::TcPr) && !m_cells.empty()) {
            readCellProperty(name.local, attributes);
        }
    }

    // The list label Word showed; and revisions, whose deleted text and earlier formatting
    // say nothing of the final lines, as comments say nothing of the main text's.
    void startForeign(const XmlName& name, const XmlAttributes& attributes)
    {
        // Only a wx:t directly in w:listPr, outside any w:rPr, gives the label.
        if (name.ns == kAuxHintNs && name.local == "t" && parentIs(Element::ListPr)
            && !inside(Element::RPr)) {
            m_label = attributes.find(kAuxHintNs, "val").value_or("");
        } else if (name.ns == kAnnotationNs && name.local == "annotation") {
            const std::string_view type = attributes.find(kWordNs, "type").value_or("");
            // Deletions and comments are skipped, and so is any annotation within a property
            // element, since it holds the formatting before a change; other annotations are walked
            // as body content.
            if (type == "Word.Deletion" || type == "Word.Comment" || inside(Element::PPr)
                || inside(Element::RPr) || inside(Element::SectPr) || inside(Element::TblPr)
                || inside(Element::TrPr) || inside(Element::TcPr))
                m_skip.from(m_path.depth());
        }
    }

    void end(Element element)
    {
        // Only the w:pPr of a paragraph resolves it again, now with its style, direct properties
        // and label known.
        if (element == Element::PPr && parentIs(Element::P)) {
            resolveParagraph();
        } else if (element == Element::RPr && parentIs(Element::R)) {
            // Layers, lowest first: the paragraph style's run format, the character style, then
            // the run's direct properties.
            RunFormat format = m_paragraphRunFormat;
            RunProperties run
                = m_runStyle.empty() ? RunProperties() : m_sheet.characterRun(m_runStyle);
            run.overlay(m_run);
            run.applyTo(format);
            m_builder.setRunFormat(format);
        } else if (element == Element::SectPr) {
            // Sent when each section's properties end, the body's closing w:sectPr included;
            // textWidth comes from SectionState and is held at least 1.
            m_builder.setSectionWidth(std::max(1, m_section.textWidth()));
        } else if (element == Element::TcPr) {
            // A cell whose properties have ended is entered now, with its span and width known.
            enterPendingCell();
        } else if (element == Element::Tc) {
            leaveCell();
        } else if (element == Element::Tbl) {
            if (!m_tables.empty())
                m_tables.pop_back();
        }
    }

    // Resolved at the start so the builder gets the style's format even when no w:pPr follows.
    void startParagraph()
    {
        m_paragraphStyle.clear();
        m_direct = {};
        m_label.clear();
        resolveParagraph();
    }

    void resolveParagraph()
    {
        const std::string& styleId
            = m_paragraphStyle.empty() ? m_sheet.defaultParagraphStyle() : m_paragraphStyle;
        ParagraphProperties styled = m_sheet.paragraph(styleId);
        // Direct list settings win over the style's; a list of 0, or none stated, means no list
        // level is looked up.
        const int list = m_direct.list.value_or(styled.list.value_or(0));
        const int level = std::clamp(
            m_direct.listLevel.value_or(styled.listLevel.value_or(0)), 0, kMaxListLevel);
        const ListLevel* listLevel = list > 0 ? m_sheet.listLevel(list, level) : nullptr;
        // Overlay order is style, then list level, then direct; a style indent of 720, a level
        // indent of 1440 and no direct indent give 1440.
        if (listLevel)
            styled.overlay(listLevel->paragraph);
        styled.overlay(m_direct);

        ParagraphFormat format;
        format.defaultTabStop = m_sheet.defaultTabStop();
        styled.applyTo(format);

        // Each paragraph's run format starts again from the Word 2003 default, then takes the
        // paragraph style's run properties.
        m_paragraphRunFormat = word2003DefaultRunFormat();
        m_sheet.paragraphRun(styleId).applyTo(m_paragraphRunFormat);
        // At the paragraph's start m_label is cleared, so a label is set only on the w:pPr end
        // after a wx:t was read.
        if (!m_label.empty()) {
            ListLabel& label = format.label;
            label.text = utf32Of(m_label);
            label.format = m_paragraphRunFormat;
            if (listLevel) {
                listLevel->run.applyTo(label.format);
                label.suffix = listLevel->suffix;
            }
        }
        m_builder.setParagraphFormat(format);
        m_builder.setRunFormat(m_paragraphRunFormat);
    }

    void readSection(std::string_view local, const XmlAttributes& attributes)
    {
        const auto value
            = [&](std::string_view attribute) { return integerAttribute(attributes, attribute); };
        if (local == "pgSz") {
            m_section.pageWidth = value("w").value_or(m_section.pageWidth);
        } else if (local == "pgMar") {
            m_section.marginLeft = value("left").value_or(m_section.marginLeft);
            m_section.marginRight = value("right").value_or(m_section.marginRight);
            // Unlike left and right, a missing gutter resets to 0 rather than keeping the earlier
            // value.
            m_section.gutter = value("gutter").value_or(0);
        } else if (local == "cols") {
            // Columns clamp to 1 through 45, and a missing space resets to 720 each time w:cols
            // appears.
            m_section.columns = std::clamp(value("num").value_or(1), 1, 45);
            m_section.columnSpace = value("space").value_or(720);
        } else if (local == "col" && !m_section.firstColumnWidth) {
            m_section.firstColumnWidth = value("w");
        }
    }

    void readCellMargin(std::string_view local, const XmlAttributes& attributes)
    {
        const auto width = integerAttribute(attributes, "w");
        // A margin with no readable width, or a type other than dxa, changes nothing; a missing
        // type counts as dxa.
        if (!width || attributes.find(kWordNs, "type").value_or("dxa") != "dxa")
            return;
        if (local == "left")
            m_tables.back().marginLeft = *width;
        else if (local == "right")
            m_tables.back().marginRight = *width;
    }

    void readCellProperty(std::string_view local, const XmlAttributes& attributes)
    {
        CellState& cell = m_cells.back();
        if (local == "gridSpan") {
            cell.span = std::clamp(integerAttribute(attributes, "val").value_or(1), 1, 64);
        } else if (local == "vmerge") {
            // A missing val counts as continue, so only restart leaves the cell uncovered.
            cell.covered = attributes.find(kWordNs, "val").value_or("continue") != "restart";
        } else if (local == "tcW") {
            // A dxa tcW without a readable w sets the width back to nullopt.
            if (attributes.find(kWordNs, "type").value_or("dxa") == "dxa")
                cell.preferredWidth = integerAttribute(attributes, "w");
        }
    }

    // Sends enterCell at most once per cell, at the first of its w:tcPr end, a paragraph start or
    // a nested table start.
    void enterPendingCell()
    {
        if (m_cells.empty() || m_cells.back().entered || m_tables.empty())
            return;
        CellState& cell = m_cells.back();
        const TableState& table = m_tables.back();
        // The grid's columns, where it has them and gives them a width; else the cell's own.
        int width = 0;
        const auto first = static_cast<std::size_t>(table.column);
        // Example: grid {2000, 3000, 4000}, column 1, span 2 fits, so width is 7000, minus the
        // default margins of 216, giving 6784.
        if (first + static_cast<std::size_t>(cell.span) <= table.grid.size())
            width = std::accumulate(table.grid.begin() + table.column,
                table.grid.begin() + table.column + cell.span, 0);
        // A span past the grid's end, or columns summing to 0, falls back on the preferred width,
        // else 8640 split evenly over the grid's columns, or 8640 whole with no grid.
        if (width <= 0)
            width = cell.preferredWidth.value_or(
                static_cast<int>(8640 / std::max<std::size_t>(1, table.grid.size())));
        width -= table.marginLeft + table.marginRight;
        cell.entered = true;
        // Held at least 1 even when the margins exceed the width.
        m_builder.enterCell(std::max(width, 1), cell.covered);
    }

    void leaveCell()
    {
        if (m_cells.empty())
            return;
        // A cell never entered, such as an empty w:tc, sends no leaveCell but still moves the
        // column by its span.
        if (m_cells.back().entered)
            m_builder.leaveCell();
        advanceColumn(m_cells.back().span);
        m_cells.pop_back();
    }

    void advanceColumn(int columns)
    {
        if (!m_tables.empty())
            m_tables.back().column = std::min(m_tables.back().column + columns, kMaxColumns);
    }

    Story& m_story;
    const StyleSheet& m_sheet;
    LayoutSink& m_builder;

    ElementPath<Element> m_path;
    // Per Element kind, how many of that kind are open now, indexed by the enum's value; inside()
    // reads it.
    std::array<unsigned, static_cast<std::size_t>(Element::Count)> m_open{}; // by element
    // The layout's own skip, separate from the story's, started at Skipped elements and some
    // annotations.
    SubtreeSkip m_skip;
    bool m_inBody = false;

    std::string m_paragraphStyle;
    ParagraphProperties m_direct;
    std::string m_label;
    RunFormat m_paragraphRunFormat = word2003DefaultRunFormat();
    std::string m_runStyle;
    RunProperties m_run;

    SectionState m_section;
    std::vector<TableState> m_tables;
    std::vector<CellState> m_cells;
};

} // namespace

RunFormat word2003DefaultRunFormat()
{
    RunFormat format;
    format.family = "Times New Roman";
    format.halfPoints = 24;
    return format;
}

void readWord2003Layout(std::string_view bytes, LayoutSink& builder)
{
    Story story(builder);
    // Set before the parse begins, so it holds for all text the story sends.
    builder.setWordsCutAtFormatChanges(true);
    LayoutHandler handler(story, builder);
    parseXml(kDocumentName, bytes, handler);
}

} // namespace lindenmoor
