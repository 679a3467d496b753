/*
 * Reads a .docx package's main part for layout. The text story decides which characters are seen.
 * LayoutHandler, wrapped around it, follows paragraph, run, section, table and cell formatting
 * from the same XML events and tells the LayoutBuilder each format before the text it applies to.
 * Formats resolve from the style sheet, the numbering definitions and direct properties. List
 * labels come from counters kept per list, and cell widths from the table grid less the cell
 * margins. Adjacent top-level tables are rescaled to the last one's width.
 */
#include "word/layout/docx_layout_reader.h"

#include "common/encoding.h"
#include "word/docx_reader.h"
#include "word/docx_story.h"
#include "word/docx_style_sheet.h"
#include "word/imported_content.h"
#include "word/layout/layout_builder.h"
#include "word/layout/list_counter.h"
#include "word/markup_compatibility.h"
#include "word/opc_package.h"
#include "word/read_errors.h"
#include "word/wordprocessingml.h"
#include "word/xml_walk.h"
#include "word/zip_archive.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

namespace lindenmoor {

namespace {

// Levels run 0 to 8. Each list keeps this many counters, and levels outside the range are clamped
// into it.
constexpr int kMaxListLevels = 9;

// A list counter in a numbering level's format (w:numFmt); others show as numbers.
std::string formatCounter(int value, std::string_view format)
{
    // The call below goes to the library overload taking a CounterStyle, not back into this
    // string-taking one.
    const CounterStyle style = format == "lowerRoman" ? CounterStyle::LowerRoman
        : format == "upperRoman"                      ? CounterStyle::UpperRoman
        : format == "lowerLetter"                     ? CounterStyle::LowerLetter
        : format == "upperLetter"                     ? CounterStyle::UpperLetter
        : format == "decimalZero"                     ? CounterStyle::DecimalZero
                                                      : CounterStyle::Decimal;
    return lindenmoor::formatCounter(value, style);
}

// Widths are in twentieths of a point. column is the grid column the next cell of the current row
// starts at.
struct TableState {
    std::vector<int> grid;
    int marginLeft = 108;
    int marginRight = 108;
    int column = 0;
};

// entered records that enterCell was sent, so leaveCell sends leaveCell only for cells the builder
// knows.
struct CellState {
    int span = 1;
    bool covered = false;
    bool entered = false;
    std::optional<int> marginLeft;
    std::optional<int> marginRight;
    std::optional<int> preferredWidth;
};

// The defaults in twentieths of a point are a 8.5-inch page with 1.25-inch margins. textWidth
// takes the first w:col width when one was given, and otherwise derives the width from the page,
// margins, gutter and columns.
struct SectionState {
    int pageWidth = 12240;
    int marginLeft = 1800;
    int marginRight = 1800;
    int gutter = 0;
    int columns = 1;
    int columnSpace = 720;
    std::optional<int> firstColumnWidth;

    int textWidth() const
    {
        if (firstColumnWidth)
            return *firstColumnWidth;
        return textColumnWidth(pageWidth, marginLeft, marginRight, gutter, columns, columnSpace);
    }
};

// Passes every event to the text reader, which decides what text is seen, and follows the
// formatting alongside, telling the builder before the text it applies to.
class LayoutHandler final : public XmlHandler {
public:
    LayoutHandler(const DocxStyleSheet& sheet, XmlHandler& story, LayoutBuilder& builder)
        : m_sheet(sheet)
        , m_story(story)
        , m_builder(builder)
    {
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        const bool compatibility = name.ns == wml::kMarkupCompatibilityNs;
        m_path.enter(wml::isWordNs(name.ns) ? std::string(name.local)
                : compatibility             ? std::string(kSeeThrough)
                                            : std::string());
        if (!m_skip.active()) {
            if (wml::isWordNs(name.ns))
                start(name, attributes);
            else if (compatibility)
                chooseAlternative(name.local, attributes);
        }
        m_story.startElement(name, attributes);
    }

    void endElement(const XmlName& name) override
    {
        // The story sees the end first, and the path is left last, so end() still finds this
        // element as current.
        m_story.endElement(name);
        if (!m_skip.ends(m_path.depth())) {
            if (wml::isWordNs(name.ns))
                end(name.local);
            else if (name.ns == wml::kMarkupCompatibilityNs && name.local == "AlternateContent")
                m_choices.end();
        }
        m_path.leave();
    }

    void characters(std::string_view text) override { m_story.characters(text); }

private:
    // Markup-compatibility elements stand in the path under this name and are looked through:
    // the alternative read sits where its mc:AlternateContent does, as for the text.
    static constexpr std::string_view kSeeThrough = "mc:";

    // A Choice or Fallback directly inside AlternateContent is skipped as a whole when m_choices
    // does not take it.
    void chooseAlternative(std::string_view local, const XmlAttributes& attributes)
    {
        const bool alternative = m_path.parentIs(std::string(kSeeThrough));
        if (local == "AlternateContent")
            m_choices.begin();
        else if (local == "Choice" && alternative && !m_choices.readChoice(attributes))
            m_skip.from(m_path.depth());
        else if (local == "Fallback" && alternative && !m_choices.readFallback())
            m_skip.from(m_path.depth());
    }

    // Looks past "mc:" entries. A w:tbl inside mc:Choice under w:body therefore still counts as a
    // child of body.
    bool parentIs(std::string_view local) const
    {
        const std::string* parent
            = m_path.ancestor(1, [](const std::string& name) { return name == kSeeThrough; });
        return parent && *parent == local;
    }
    bool inside(std::string_view local) const { return m_path.inside(local); }

    // The order of the tests matters. Skipped elements are tested first, so a drawing is skipped
    // wherever it stands. sectPr resets the section before its children reach readSection. The
    // tests on enclosing elements come after those naming an element.
    void start(const XmlName& name, const XmlAttributes& attributes)
    {
        const std::string_view local = name.local;
        const std::string_view ns = name.ns;
        // Any other element directly in body, a paragraph or sectPr alike, ends a run of adjacent
        // tables.
        if (parentIs("body") && local != "tbl")
            finishAdjacentTables(); // something stands between this table and the next
        if (isSkipped(local)) {
            m_skip.from(m_path.depth());
        } else if (local == "p") {
            // A cell without w:tcPr is entered at its first paragraph or nested table.
            enterPendingCell();
            startParagraph();
        } else if (local == "r") {
            m_runStyle.clear();
            m_run = {};
            m_builder.setRunFormat(m_paragraphRunFormat);
        } else if (local == "sectPr") {
            m_section = {};
        } else if (inside("sectPr")) {
            readSection(local, attributes, ns);
        } else if (local == "tbl") {
            enterPendingCell();
            // Marks the builder paragraph at which an outermost table starts, for the rescaling of
            // adjacent tables.
            if (m_tables.empty() && parentIs("body"))
                m_tableStart = m_builder.paragraphCount();
            startTable();
        } else if (local == "tr") {
            if (!m_tables.empty())
                m_tables.back().column = 0;
        } else if (local == "tc") {
            m_cells.emplace_back();
        } else if (inside("pPr") && parentIsParagraphProperties()) {
            readParagraphProperties(name, attributes);
        } else if (inside("rPr") && parentIs("rPr") && inside("r")) {
            if (local == "rStyle")
                m_runStyle = attributes.find(ns, "val").value_or("");
            else
                readRunProperty(name, attributes, m_run);
        } else if (inside("tblPr") && !m_tables.empty()) {
            readTableProperty(name, attributes);
        } else if (local == "gridCol" && parentIs("tblGrid") && !m_tables.empty()) {
            // A missing or negative width counts as 0.
            m_tables.back().grid.push_back(
                std::max(0, integerAttribute(attributes, ns, "w").value_or(0)));
        } else if (local == "gridBefore" && parentIs("trPr") && !m_tables.empty()) {
            // gridBefore moves the row's first cell right by that many grid columns.
            m_tables.back().column
                += std::max(0, integerAttribute(attributes, ns, "val").value_or(0));
        } else if (inside("tcPr") && !m_cells.empty()) {
            readCellProperty(name, attributes);
        }
    }

    void end(std::string_view local)
    {
        // The paragraph was resolved at w:p with no properties. It is resolved again now that its
        // style and direct properties are read. current() is still "pPr" here, so only this second
        // pass makes a list label and advances the counters.
        if (local == "pPr" && parentIs("p")) {
            resolveParagraph();
        } else if (local == "rPr" && parentIs("r")) {
            // Precedence runs from the paragraph's run format, through the character style, to the
            // direct run properties.
            RunFormat format = m_paragraphRunFormat;
            RunProperties run
                = m_runStyle.empty() ? RunProperties() : m_sheet.characterRun(m_runStyle);
            run.overlay(m_run);
            run.applyTo(format, m_sheet.themeFonts());
            m_builder.setRunFormat(format);
        } else if (local == "sectPr") {
            m_builder.setSectionWidth(std::max(1, m_section.textWidth()));
        } else if (local == "tcPr") {
            enterPendingCell();
        } else if (local == "tc") {
            leaveCell();
        } else if (local == "tbl") {
            // Only outermost tables directly in body are recorded, each with its paragraph range,
            // grid total and table margins.
            if (m_tables.size() == 1 && parentIs("body")) {
                const TableState& table = m_tables.back();
                m_adjacentTables.push_back({m_tableStart, m_builder.paragraphCount(),
                    std::accumulate(table.grid.begin(), table.grid.end(), 0),
                    table.marginLeft + table.marginRight});
            }
            if (!m_tables.empty())
                m_tables.pop_back();
        } else if (local == "body") {
            finishAdjacentTables();
        }
    }

    // Tables with nothing between them are one table, as wide as the last of them: the rows
    // of the others keep their cells' proportions in that width.
    void finishAdjacentTables()
    {
        // For example, tables with grid totals of 8000 and then 10000 have the first scaled by
        // 1.25. A table whose own width or the last width is 0 is left alone.
        if (m_adjacentTables.size() > 1) {
            const int width = m_adjacentTables.back().width;
            for (std::size_t i = 0; i + 1 < m_adjacentTables.size(); ++i) {
                const AdjacentTable& table = m_adjacentTables[i];
                if (table.width > 0 && width > 0)
                    m_builder.scaleCellWidths(table.firstParagraph, table.endParagraph,
                        static_cast<double>(width) / table.width, table.margins);
            }
        }
        m_adjacentTables.clear();
    }

    static bool isSkipped(std::string_view local)
    {
        // Text boxes, pictures and the record of earlier formatting say nothing about the
        // main text's lines.
        static constexpr std::array<std::string_view, 12> kSkipped{"txbxContent", "drawing", "pict",
            "object", "pPrChange", "rPrChange", "sectPrChange", "tblPrChange", "tcPrChange",
            "trPrChange", "tblGridChange", "numberingChange"};
        return std::find(kSkipped.begin(), kSkipped.end(), local) != kSkipped.end();
    }

    bool parentIsParagraphProperties() const
    {
        // Only the paragraph's own properties: not those of its mark (w:pPr/w:rPr).
        return inside("p") && !inside("rPr") && !inside("r");
    }

    void startParagraph()
    {
        m_paragraphStyle.clear();
        m_direct = {};
        resolveParagraph();
    }

    void readParagraphProperties(const XmlName& name, const XmlAttributes& attributes)
    {
        if (name.local == "pStyle" && parentIs("pPr"))
            m_paragraphStyle = attributes.find(name.ns, "val").value_or("");
        else
            readParagraphProperty(name, attributes, m_direct);
    }

    // Precedence runs from the style, through the numbering level's paragraph properties, to the
    // direct properties. Both the numbering id and the level come from the direct properties, else
    // the style. Id 0 means no list, and a level of 12 is clamped to 8.
    void resolveParagraph()
    {
        const std::string& styleId
            = m_paragraphStyle.empty() ? m_sheet.defaultParagraphStyle() : m_paragraphStyle;
        ParagraphProperties styled = m_sheet.paragraph(styleId);
        const int numberingId = m_direct.numberingId.value_or(styled.numberingId.value_or(0));
        const int level
            = std::clamp(m_direct.numberingLevel.value_or(styled.numberingLevel.value_or(0)), 0,
                kMaxListLevels - 1);
        const NumberingLevel* list
            = numberingId > 0 ? m_sheet.numberingLevel(numberingId, level) : nullptr;
        if (list)
            styled.overlay(list->paragraph);
        styled.overlay(m_direct);

        ParagraphFormat format;
        format.defaultTabStop = m_sheet.defaultTabStop();
        styled.applyTo(format);

        // The run format is rebuilt from the paragraph style alone. Each run and each label starts
        // from it.
        m_paragraphRunFormat = RunFormat();
        m_sheet.paragraphRun(styleId).applyTo(m_paragraphRunFormat, m_sheet.themeFonts());
        if (list && m_path.current() == "pPr")
            format.label = makeLabel(numberingId, level, *list);
        m_builder.setParagraphFormat(format);
        m_builder.setRunFormat(m_paragraphRunFormat);
    }

    // A level's first use takes the list's start value, and each later use adds 1. Deeper levels
    // are reset to 0, so they restart. In the pattern "%1.%2.", with counters 2 and 3, each number
    // is shown in its level's format, giving "2.3." for decimals. A level not yet counted shows
    // its start value. A '%' not followed by 1 to 9 is copied as it is. Format "none" gives a
    // label with a suffix and format but no text.
    ListLabel makeLabel(int numberingId, int level, const NumberingLevel& list)
    {
        auto& counters = m_counters[numberingId];
        counters[static_cast<std::size_t>(level)] = counters[static_cast<std::size_t>(level)]
            ? counters[static_cast<std::size_t>(level)] + 1
            : m_sheet.numberingStart(numberingId, level);
        for (int deeper = level + 1; deeper < kMaxListLevels; ++deeper)
            counters[static_cast<std::size_t>(deeper)] = 0;

        ListLabel label;
        label.suffix = list.suffix;
        label.format = m_paragraphRunFormat;
        list.run.applyTo(label.format, m_sheet.themeFonts());
        if (list.format == "none")
            return label;
        std::string text;
        const std::string_view pattern = list.text;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1'
                && pattern[i + 1] <= '9') {
                const int of = pattern[++i] - '1';
                const NumberingLevel* other = m_sheet.numberingLevel(numberingId, of);
                const int value = counters[static_cast<std::size_t>(of)]
                    ? counters[static_cast<std::size_t>(of)]
                    : m_sheet.numberingStart(numberingId, of);
                text += formatCounter(value, other ? std::string_view(other->format) : "decimal");
            } else {
                text.push_back(pattern[i]);
            }
        }
        label.text = utf32Of(text);
        return label;
    }

    void readSection(std::string_view local, const XmlAttributes& attributes, std::string_view ns)
    {
        const auto value = [&](std::string_view attribute) {
            return integerAttribute(attributes, ns, attribute);
        };
        if (local == "pgSz") {
            // A missing attribute keeps the earlier value. Left falls back to start and right to
            // end, and a missing gutter is 0. Columns are clamped to 1 to 45, and only the first
            // w:col width is kept.
            m_section.pageWidth = value("w").value_or(m_section.pageWidth);
        } else if (local == "pgMar") {
            m_section.marginLeft
                = value("left").value_or(value("start").value_or(m_section.marginLeft));
            m_section.marginRight
                = value("right").value_or(value("end").value_or(m_section.marginRight));
            m_section.gutter = value("gutter").value_or(0);
        } else if (local == "cols") {
            m_section.columns = std::clamp(value("num").value_or(1), 1, 45);
            m_section.columnSpace = value("space").value_or(720);
        } else if (local == "col" && !m_section.firstColumnWidth) {
            m_section.firstColumnWidth = value("w");
        }
    }

    void startTable()
    {
        TableState table;
        // Margins start from the default table style. A w:tblStyle or w:tblCellMar read later
        // overrides them.
        std::tie(table.marginLeft, table.marginRight)
            = m_sheet.cellMargins(m_sheet.defaultTableStyle());
        m_tables.push_back(std::move(table));
    }

    void readTableProperty(const XmlName& name, const XmlAttributes& attributes)
    {
        TableState& table = m_tables.back();
        if (name.local == "tblStyle" && parentIs("tblPr")) {
            std::tie(table.marginLeft, table.marginRight)
                = m_sheet.cellMargins(attributes.find(name.ns, "val").value_or(""));
        } else if (parentIs("tblCellMar")) {
            std::optional<int> left;
            std::optional<int> right;
            readCellMargin(name, attributes, left, right);
            table.marginLeft = left.value_or(table.marginLeft);
            table.marginRight = right.value_or(table.marginRight);
        }
    }

    void readCellProperty(const XmlName& name, const XmlAttributes& attributes)
    {
        CellState& cell = m_cells.back();
        const std::string_view local = name.local;
        // The span is clamped to 1 to 64. vMerge with no val means continue and marks the cell
        // covered; only "restart" leaves it uncovered. Widths are taken only in dxa.
        if (local == "gridSpan") {
            cell.span = std::clamp(integerAttribute(attributes, name.ns, "val").value_or(1), 1, 64);
        } else if (local == "vMerge") {
            cell.covered = attributes.find(name.ns, "val").value_or("continue") != "restart";
        } else if (local == "tcW") {
            if (attributes.find(name.ns, "type").value_or("dxa") == "dxa")
                cell.preferredWidth = integerAttribute(attributes, name.ns, "w");
        } else if (parentIs("tcMar")) {
            readCellMargin(name, attributes, cell.marginLeft, cell.marginRight);
        }
    }

    // Runs once per cell, at the end of tcPr or at the cell's first paragraph or table. The width
    // is the sum of the spanned grid columns when they exist, else the preferred width, else 8640
    // shared among the grid columns. The margins are then subtracted, the cell's own before the
    // table's, with a minimum of 1. For example, grid 3000, 2000, 4000 at column 1 with span 2
    // gives 6000 - 216 = 5784.
    void enterPendingCell()
    {
        if (m_cells.empty() || m_cells.back().entered || m_tables.empty())
            return;
        CellState& cell = m_cells.back();
        const TableState& table = m_tables.back();
        int width = 0;
        const auto first = static_cast<std::size_t>(table.column);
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
        m_builder.enterCell(std::max(width, 1), cell.covered);
    }

    void leaveCell()
    {
        if (m_cells.empty())
            return;
        if (m_cells.back().entered)
            m_builder.leaveCell();
        // The column advances by the span even for a cell never entered, so the next cell lands in
        // the right grid column.
        if (!m_tables.empty())
            m_tables.back().column += m_cells.back().span;
        m_cells.pop_back();
    }

    const DocxStyleSheet& m_sheet;
    XmlHandler& m_story;
    LayoutBuilder& m_builder;

    ElementPath<std::string> m_path; // local names of Word elements, empty for others
    SubtreeSkip m_skip;
    AlternateContentChoices m_choices;

    std::string m_paragraphStyle;
    ParagraphProperties m_direct;
    RunFormat m_paragraphRunFormat;
    std::string m_runStyle;
    RunProperties m_run;
    // One array per numbering id. A counter of 0 means the level has not started.
    std::map<int, std::array<int, kMaxListLevels>> m_counters;

    SectionState m_section;
    struct AdjacentTable {
        std::size_t firstParagraph;
        std::size_t endParagraph;
        int width; // of its grid
        int margins;
    };
    std::vector<AdjacentTable> m_adjacentTables; // outermost tables one after another
    std::size_t m_tableStart = 0;
    std::vector<TableState> m_tables;
    std::vector<CellState> m_cells;
};

} // namespace

// The builder is told to cut words at format changes before the single pass through the main part.
// One style sheet serves both the story and the handler.
void readWordprocessingLayout(const ZipArchive& package, LayoutBuilder& builder)
{
    const std::string mainPart = wordprocessingMainPart(package);
    const std::vector<Relationship> related = readRelationships(package, mainPart);
    // One style sheet answers both what is seen and how wide it is.
    const DocxStyleSheet sheet
        = DocxStyleSheet::read(package, related, DocxStyleSheet::Detail::Layout);

    const ImportedContent imports(package, mainPart, sheet);
    DocxStory story(DocxStory::Part::MainDocument, sheet, builder, imports);
    builder.setWordsCutAtFormatChanges(true);
    LayoutHandler handler(sheet, story, builder);
    parsePart(package, mainPart, handler);
}

} // namespace lindenmoor
