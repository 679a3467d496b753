/*
 * Feeds the main document part to the layout builder, together with the formatting that decides
 * where lines break. readWordprocessingLayout loads the shared layout style sheet, builds a
 * DocxStory for the text, wraps it in LayoutHandler and lets parsePart drive it. LayoutHandler
 * passes every XML event on to the story, but it acts on a start before passing it on and on an
 * end after. This way the builder gets a paragraph, run or cell format before the text the story
 * emits under it. Each start is classified once into Element, pushed on m_path and counted in
 * m_open, which inside() and parentIs() read. Tables and cells sit on stacks, and a cell is
 * entered only once its width is known; outermost tables that follow one another at body level are
 * rescaled together when anything else appears.
 */
#include "word/docx/docx_layout_reader.h"

#include "common/encoding.h"
#include "word/docx/docx_list_counters.h"
#include "word/docx/docx_reader.h"
#include "word/docx/docx_story.h"
#include "word/docx/docx_style_sheet.h"
#include "word/docx/imported_content.h"
#include "word/docx/markup_compatibility.h"
#include "word/docx/opc_package.h"
#include "word/docx/style_sheet_reuse.h"
#include "word/model/layout_sink.h"
#include "word/model/list_counter.h"
#include "word/shared/read_errors.h"
#include "word/shared/wordprocessingml.h"
#include "word/shared/xml_walk.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

namespace lindenmoor {

namespace {

// Kept equal to the counters' level count, so a level clamped here always indexes within
// DocxListCounters' arrays.
constexpr int kMaxListLevels = DocxListCounters::kMaxLevels;

// One open table: grid holds its gridCol widths in twips; column is the grid index of the next
// cell in the current row, reset at each w:tr and advanced by w:gridBefore and by each cell's
// span. startTable overwrites both margins with the default table style's at once.
struct TableState {
    std::vector<int> grid;
    int marginLeft = 108;
    int marginRight = 108;
    int column = 0;
};

// One open cell: span comes from w:gridSpan, clamped to 1..64; covered marks a vertically merged
// continuation; entered makes sure the builder hears of the cell at most once; the optional
// margins override the table's, and preferredWidth is used only when the span runs past the grid.
struct CellState {
    int span = 1;
    bool covered = false;
    bool entered = false;
    std::optional<int> marginLeft;
    std::optional<int> marginRight;
    std::optional<int> preferredWidth;
};

// The elements the layout looks for, and where it looks: told apart once, when each starts.
enum class Element : std::uint8_t {
    Foreign, // of another namespace
    SeeThrough, // markup compatibility: its alternative sits where it does
    Word, // any other Word element
    Body,
    P,
    R,
    PPr,
    RPr,
    PStyle,
    RStyle,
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
    TcMar,
    // Text boxes, pictures and the record of earlier formatting say nothing about the main
    // text's lines.
    Skipped,
    // Sizes m_open, so it must stay the last enumerator.
    Count
};

Element wordElement(std::string_view local)
{
    static constexpr std::pair<std::string_view, Element> kElements[]
        = {{"p", Element::P}, {"r", Element::R}, {"pPr", Element::PPr}, {"rPr", Element::RPr},
            {"pStyle", Element::PStyle}, {"rStyle", Element::RStyle}, {"body", Element::Body},
            {"sectPr", Element::SectPr}, {"tbl", Element::Tbl}, {"tblPr", Element::TblPr},
            {"tblGrid", Element::TblGrid}, {"gridCol", Element::GridCol},
            {"tblCellMar", Element::TblCellMar}, {"tr", Element::Tr}, {"trPr", Element::TrPr},
            {"gridBefore", Element::GridBefore}, {"tc", Element::Tc}, {"tcPr", Element::TcPr},
            {"tcMar", Element::TcMar}, {"txbxContent", Element::Skipped},
            {"drawing", Element::Skipped}, {"pict", Element::Skipped}, {"object", Element::Skipped},
            {"pPrChange", Element::Skipped}, {"rPrChange", Element::Skipped},
            {"sectPrChange", Element::Skipped}, {"tblPrChange", Element::Skipped},
            {"tcPrChange", Element::Skipped}, {"trPrChange", Element::Skipped},
            {"tblGridChange", Element::Skipped}, {"numberingChange", Element::Skipped}};
    // A linear scan over exact, case-sensitive local names; the table is small and is read once
    // per element start.
    for (const auto& [name, element] : kElements)
        if (name == local)
            return element;
    // Property elements such as w:ind or w:sz land here and are told apart later by their local
    // name.
    return Element::Word;
}

// Passes every event to the text reader, which decides what text is seen, and follows the
// formatting alongside, telling the builder before the text it applies to.
class LayoutHandler final : public XmlHandler {
public:
    // Holds references only; the sheet, story and builder must outlive the handler, as they do in
    // readWordprocessingLayout.
    LayoutHandler(const DocxStyleSheet& sheet, XmlHandler& story, LayoutSink& builder)
        : m_sheet(sheet)
        , m_story(story)
        , m_builder(builder)
    {
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        const bool word = wml::isWordNs(name);
        const bool compatibility = !word && wml::isMarkupCompatibility(name);
        const Element element = word ? wordElement(name.local)
            : compatibility          ? Element::SeeThrough
                                     : Element::Foreign;
        // The path and count are updated before any handling, so depth, parentIs and inside()
        // already see this element as current.
        m_path.enter(element);
        ++m_open[static_cast<std::size_t>(element)];
        // While a subtree is skipped its formatting is not read, but it is still counted and still
        // passed to the story.
        if (!m_skip.active()) {
            if (word)
                start(element, name, attributes);
            else if (compatibility)
                chooseAlternative(name.local, attributes);
        }
        // Forwarded last, so any format set above reaches the builder before the story handles
        // this element's text.
        m_story.startElement(name, attributes);
    }

    void endElement(const XmlName& name) override
    {
        // The story finishes first, so for example a cell's text is complete before leaveCell
        // closes it in the builder.
        m_story.endElement(name);
        const Element element = m_path.current();
        // Only ends outside a skipped subtree are acted on, matching the active() check in
        // startElement.
        if (!m_skip.ends(m_path.depth())) {
            if (element == Element::SeeThrough) {
                // Only the end of AlternateContent closes a choice set; the ends of Choice and
                // Fallback need nothing.
                if (name.local == "AlternateContent")
                    m_choices.end();
            } else if (element != Element::Foreign) {
                end(element);
            }
        }
        // Undone for every element, skipped or not, so that the counts and the depth stay
        // balanced.
        --m_open[static_cast<std::size_t>(element)];
        m_path.leave();
    }

    void characters(std::string_view text) override { m_story.characters(text); }

private:
    void chooseAlternative(std::string_view local, const XmlAttributes& attributes)
    {
        // Uses the path's own direct-parent test, because the member parentIs looks through
        // compatibility elements and could never see one as the parent.
        const bool alternative = m_path.parentIs(Element::SeeThrough);
        if (local == "AlternateContent")
            m_choices.begin();
        else if (local == "Choice" && alternative && !m_choices.readChoice(attributes))
            m_skip.from(m_path.depth());
        else if (local == "Fallback" && alternative && !m_choices.readFallback())
            m_skip.from(m_path.depth());
    }

    // The element above the current one, looking through markup compatibility.
    bool parentIs(Element element) const
    {
        // For example, with w:p > mc:AlternateContent > mc:Choice > w:r, parentIs(Element::P)
        // holds at the w:r.
        const Element* parent
            = m_path.ancestor(1, [](Element above) { return above == Element::SeeThrough; });
        return parent && *parent == element;
    }
    // Whether such an element is open above the current one.
    bool inside(Element element) const
    {
        // m_open counts the current element as well, so one is taken off when it is of that kind.
        // At a w:pPr under a w:p, m_open[P] is 1 and the current element is PPr, so 1 > 0 gives
        // true; at the w:p itself, 1 > 1 gives false.
        return m_open[static_cast<std::size_t>(element)] > (m_path.current() == element ? 1u : 0u);
    }

    void start(Element element, const XmlName& name, const XmlAttributes& attributes)
    {
        const std::string_view ns = name.ns;
        // Any body-level child other than w:tbl, a paragraph or the final w:sectPr for example,
        // ends a run of adjacent tables.
        if (element != Element::Tbl && parentIs(Element::Body))
            finishAdjacentTables(); // something stands between this table and the next
        if (element == Element::Skipped) {
            // The skip starts at this element's depth, so nothing below it is read for formatting.
            m_skip.from(m_path.depth());
        } else if (element == Element::P) {
            // A paragraph that comes before, or without, a w:tcPr still needs its cell entered
            // before any text.
            enterPendingCell();
            startParagraph();
        } else if (element == Element::R) {
            // Each run starts from the paragraph's run format; the run's own w:rPr is applied when
            // that element ends.
            m_runStyle.clear();
            m_run = {};
            m_builder.setRunFormat(m_paragraphRunFormat);
        } else if (element == Element::SectPr) {
            m_section = {};
        } else if (inside(Element::SectPr)) {
            readSection(name.local, attributes, ns);
        } else if (element == Element::Tbl) {
            enterPendingCell();
            // Only an outermost, body-level table records where it starts; nested tables share
            // their outer table's range.
            if (m_tables.empty() && parentIs(Element::Body))
                m_tableStart = m_builder.paragraphCount();
            startTable();
        } else if (element == Element::Tr) {
            if (!m_tables.empty())
                m_tables.back().column = 0;
        } else if (element == Element::Tc) {
            // Pushed but not entered: the cell's span, margins and width are known only once its
            // w:tcPr has been read.
            m_cells.emplace_back();
        } else if (inside(Element::PPr) && parentIsParagraphProperties()) {
            readParagraphProperties(element, name, attributes);
        } else if (inside(Element::RPr) && parentIs(Element::RPr) && inside(Element::R)) {
            if (element == Element::RStyle)
                m_runStyle = attributes.find(ns, "val").value_or("");
            else
                readRunProperty(name, attributes, m_run);
        } else if (inside(Element::TblPr) && !m_tables.empty()) {
            readTableProperty(name, attributes);
        } else if (element == Element::GridCol && parentIs(Element::TblGrid) && !m_tables.empty()) {
            // A missing or negative width counts as 0, so the grid keeps one entry per w:gridCol.
            m_tables.back().grid.push_back(
                std::max(0, twipsAttribute(attributes, ns, "w").value_or(0)));
        } else if (element == Element::GridBefore && parentIs(Element::TrPr) && !m_tables.empty()) {
            m_tables.back().column
                += std::max(0, integerAttribute(attributes, ns, "val").value_or(0));
        } else if (inside(Element::TcPr) && !m_cells.empty()) {
            readCellProperty(name, attributes);
        }
    }

    void end(Element element)
    {
        // Resolved again with the direct properties now read; because the current element is PPr,
        // this call also builds the list label.
        if (element == Element::PPr && parentIs(Element::P)) {
            resolveParagraph();
        } else if (element == Element::RPr && parentIs(Element::R)) {
            // Precedence, lowest first: the paragraph style's run properties, then the run's
            // character style, then the run's direct properties.
            RunFormat format = m_paragraphRunFormat;
            RunProperties run
                = m_runStyle.empty() ? RunProperties() : m_sheet.characterRun(m_runStyle);
            run.overlay(m_run);
            run.applyTo(format, m_sheet.themeFonts());
            m_builder.setRunFormat(format);
        } else if (element == Element::SectPr) {
            // Floored at 1 so the builder never gets a zero or negative text width.
            m_builder.setSectionWidth(std::max(1, m_section.textWidth()));
        } else if (element == Element::TcPr) {
            // By the end of w:tcPr every property the cell's width depends on is known.
            enterPendingCell();
        } else if (element == Element::Tc) {
            leaveCell();
        } else if (element == Element::Tbl) {
            // Only an outermost table directly in the body is recorded, with its paragraph range,
            // grid sum and the sum of its left and right margins.
            if (m_tables.size() == 1 && parentIs(Element::Body)) {
                const TableState& table = m_tables.back();
                m_adjacentTables.push_back({m_tableStart, m_builder.paragraphCount(),
                    std::accumulate(table.grid.begin(), table.grid.end(), 0),
                    table.marginLeft + table.marginRight});
            }
            if (!m_tables.empty())
                m_tables.pop_back();
        } else if (element == Element::Body) {
            finishAdjacentTables();
        }
    }

    // Tables with nothing between them are one table, as wide as the last of them: the rows
    // of the others keep their cells' proportions in that width.
    void finishAdjacentTables()
    {
        // Example: adjacent tables with grid sums of 4000 and then 8000 twips; the first one's
        // cells are scaled by 8000 / 4000 = 2.0. Tables with zero width are left as they are.
        if (m_adjacentTables.size() > 1) {
            const int width = m_adjacentTables.back().width;
            for (std::size_t i = 0; i + 1 < m_adjacentTables.size(); ++i) {
                const AdjacentTable& table = m_adjacentTables[i];
                if (table.width > 0 && width > 0)
                    m_builder.scaleCellWidths(table.firstParagraph, table.endParagraph,
                        static_cast<double>(width) / table.width, table.margins);
            }
        }
        // Always cleared, so the next run of adjacent tables starts empty.
        m_adjacentTables.clear();
    }

    bool parentIsParagraphProperties() const
    {
        // Only the paragraph's own properties: not those of its mark (w:pPr/w:rPr).
        return inside(Element::P) && !inside(Element::RPr) && !inside(Element::R);
    }

    void startParagraph()
    {
        // Clearing before resolving gives the builder the style-only format from the paragraph's
        // start; a paragraph without w:pPr keeps that format.
        m_paragraphStyle.clear();
        m_direct = {};
        resolveParagraph();
    }

    void readParagraphProperties(
        Element element, const XmlName& name, const XmlAttributes& attributes)
    {
        if (element == Element::PStyle && parentIs(Element::PPr))
            m_paragraphStyle = attributes.find(name.ns, "val").value_or("");
        else
            readParagraphProperty(name, attributes, m_direct);
    }

    void resolveParagraph()
    {
        // Without w:pStyle the sheet's default paragraph style applies.
        const std::string& styleId
            = m_paragraphStyle.empty() ? m_sheet.defaultParagraphStyle() : m_paragraphStyle;
        ParagraphProperties styled = m_sheet.paragraph(styleId);
        // Direct numbering wins over the style's. Example: the style says numId 3 with ilvl 1 and
        // the paragraph says ilvl 2, which gives list 3 at level 2; an id of 0 or less means no
        // list.
        const int numberingId = m_direct.numberingId.value_or(styled.numberingId.value_or(0));
        const int level
            = std::clamp(m_direct.numberingLevel.value_or(styled.numberingLevel.value_or(0)), 0,
                kMaxListLevels - 1);
        const NumberingLevel* list
            = numberingId > 0 ? m_sheet.numberingLevel(numberingId, level) : nullptr;
        // The numbering level's paragraph properties sit above the style's but below direct
        // formatting.
        if (list)
            styled.overlay(list->paragraph);
        styled.overlay(m_direct);

        ParagraphFormat format;
        // Set before applyTo, so the properties may still change it.
        format.defaultTabStop = m_sheet.defaultTabStop();
        styled.applyTo(format);

        m_paragraphRunFormat = RunFormat();
        m_sheet.paragraphRun(styleId).applyTo(m_paragraphRunFormat, m_sheet.themeFonts());
        // The label is built only at the end of w:pPr, so the counters move on once per paragraph
        // and not again at its start.
        if (list && m_path.current() == Element::PPr)
            format.label = makeLabel(numberingId, level, *list);
        m_builder.setParagraphFormat(format);
        m_builder.setRunFormat(m_paragraphRunFormat);
    }

    ListLabel makeLabel(int numberingId, int level, const NumberingLevel& list)
    {
        ListLabel label;
        label.suffix = list.suffix;
        // The label's format starts from the paragraph's run format, with the level's own run
        // properties on top.
        label.format = m_paragraphRunFormat;
        list.run.applyTo(label.format, m_sheet.themeFonts());
        label.text = utf32Of(m_counters.next(numberingId, level));
        return label;
    }

    void readSection(std::string_view local, const XmlAttributes& attributes, std::string_view ns)
    {
        const auto value
            = [&](std::string_view attribute) { return twipsAttribute(attributes, ns, attribute); };
        if (local == "pgSz") {
            m_section.pageWidth = value("w").value_or(m_section.pageWidth);
        } else if (local == "pgMar") {
            // A strict-style start or end is used only when the transitional left or right is
            // absent; failing both, the value from the SectionState reset at the w:sectPr start is
            // kept.
            m_section.marginLeft
                = value("left").value_or(value("start").value_or(m_section.marginLeft));
            m_section.marginRight
                = value("right").value_or(value("end").value_or(m_section.marginRight));
            // Unlike the margins, a missing gutter resets to 0 rather than keeping the earlier
            // value.
            m_section.gutter = value("gutter").value_or(0);
        } else if (local == "cols") {
            // The column count is kept within 1..45, and the spacing between columns defaults to
            // 720 twips when it is absent.
            m_section.columns = std::clamp(value("num").value_or(1), 1, 45);
            m_section.columnSpace = value("space").value_or(720);
        } else if (local == "col" && !m_section.firstColumnWidth) {
            // Only the first w:col's width is recorded.
            m_section.firstColumnWidth = value("w");
        }
    }

    void startTable()
    {
        TableState table;
        std::tie(table.marginLeft, table.marginRight)
            = m_sheet.cellMargins(m_sheet.defaultTableStyle());
        m_tables.push_back(std::move(table));
    }

    void readTableProperty(const XmlName& name, const XmlAttributes& attributes)
    {
        TableState& table = m_tables.back();
        // Whichever comes later in the document wins, w:tblStyle or w:tblCellMar, since each one
        // overwrites the margins.
        if (name.local == "tblStyle" && parentIs(Element::TblPr)) {
            std::tie(table.marginLeft, table.marginRight)
                = m_sheet.cellMargins(attributes.find(name.ns, "val").value_or(""));
        } else if (parentIs(Element::TblCellMar)) {
            std::optional<int> left;
            std::optional<int> right;
            readCellMargin(name, attributes, left, right);
            // Only the sides the element gives change.
            table.marginLeft = left.value_or(table.marginLeft);
            table.marginRight = right.value_or(table.marginRight);
        }
    }

    void readCellProperty(const XmlName& name, const XmlAttributes& attributes)
    {
        CellState& cell = m_cells.back();
        const std::string_view local = name.local;
        if (local == "gridSpan") {
            // A missing or unreadable span counts as 1, and the value is kept within 1..64 so the
            // grid sum stays bounded.
            cell.span = std::clamp(integerAttribute(attributes, name.ns, "val").value_or(1), 1, 64);
        } else if (local == "vMerge") {
            // A w:vMerge without val continues a merge and so covers the cell; only "restart"
            // leaves it uncovered.
            cell.covered = attributes.find(name.ns, "val").value_or("continue") != "restart";
        } else if (local == "tcW") {
            // Only widths given in twips are kept; percentage and automatic widths leave
            // preferredWidth empty.
            if (attributes.find(name.ns, "type").value_or("dxa") == "dxa")
                cell.preferredWidth = twipsAttribute(attributes, name.ns, "w");
        } else if (parentIs(Element::TcMar)) {
            readCellMargin(name, attributes, cell.marginLeft, cell.marginRight);
        }
    }

    void enterPendingCell()
    {
        if (m_cells.empty() || m_cells.back().entered || m_tables.empty())
            return;
        CellState& cell = m_cells.back();
        const TableState& table = m_tables.back();
        int width = 0;
        const auto first = static_cast<std::size_t>(table.column);
        // Example: grid {2000, 3000, 4000}, column 1, span 2 gives 3000 + 4000 = 7000, and after
        // the default 108 + 108 margins the text width is 6784. When the span runs past the grid,
        // the preferred width is used, and failing that 8640 split evenly over the grid's columns.
        if (first + static_cast<std::size_t>(cell.span) <= table.grid.size())
            width = std::accumulate(table.grid.begin() + table.column,
                table.grid.begin() + table.column + cell.span, 0);
        else if (cell.preferredWidth)
            width = *cell.preferredWidth;
        else
            width = 8640 / std::max<std::size_t>(1, table.grid.size());
        width -= cell.marginLeft.value_or(table.marginLeft)
            + cell.marginRight.value_or(table.marginRight);
        cell.entered = true;
        // Floored at 1; setting entered first makes later calls from w:p, w:tbl or the end of
        // w:tcPr return early.
        m_builder.enterCell(std::max(width, 1), cell.covered);
    }

    void leaveCell()
    {
        if (m_cells.empty())
            return;
        // A cell is left in the builder only when it was entered, but the column moves on by its
        // span either way.
        if (m_cells.back().entered)
            m_builder.leaveCell();
        if (!m_tables.empty())
            m_tables.back().column += m_cells.back().span;
        m_cells.pop_back();
    }

    const DocxStyleSheet& m_sheet;
    XmlHandler& m_story;
    LayoutSink& m_builder;

    ElementPath<Element> m_path;
    // Counts of open elements of each kind, the current one included; inside() relies on this.
    std::array<unsigned, static_cast<std::size_t>(Element::Count)> m_open{}; // by element
    SubtreeSkip m_skip;
    AlternateContentChoices m_choices;

    std::string m_paragraphStyle;
    ParagraphProperties m_direct;
    RunFormat m_paragraphRunFormat;
    std::string m_runStyle;
    RunProperties m_run;
    // Declared after m_sheet, so it is built from an already bound reference.
    DocxListCounters m_counters{m_sheet};

    SectionState m_section;
    struct AdjacentTable {
        std::size_t firstParagraph;
        std::size_t endParagraph;
        int width; // of its grid
        int margins;
    };
    // Paragraph ranges are half-open: [firstParagraph, endParagraph).
    std::vector<AdjacentTable> m_adjacentTables; // outermost tables one after another
    // Paragraph count when the current outermost body-level table began.
    std::size_t m_tableStart = 0;
    std::vector<TableState> m_tables;
    // One stack across all nesting levels; the innermost open cell is the back.
    std::vector<CellState> m_cells;
};

} // namespace

void readWordprocessingLayout(const ZipArchive& package, LayoutSink& builder)
{
    const std::string mainPart = wordprocessingMainPart(package);
    const std::vector<Relationship> related = readRelationships(package, mainPart);
    // One style sheet answers both what is seen and how wide it is.
    const std::shared_ptr<const DocxStyleSheet> shared
        = reusedStyleSheet(package, related, DocxStyleSheet::Detail::Layout);
    const DocxStyleSheet& sheet = *shared;

    // Lives until parsing ends, since the story is built from it.
    const ImportedContent imports(package, mainPart, sheet);
    DocxStory story(DocxStory::Part::MainDocument, sheet, builder, imports);
    // Set before parsing, so it holds for every word the story emits.
    builder.setWordsCutAtFormatChanges(true);
    LayoutHandler handler(sheet, story, builder);
    parsePart(package, mainPart, handler);
}

} // namespace lindenmoor
