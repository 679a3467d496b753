#include "word/doc/doc_layout_reader.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/reading_budget.h"
#include "word/doc/doc_formatting.h"
#include "word/doc/doc_list_labels.h"
#include "word/doc/doc_reader.h"
#include "word/model/layout_sink.h"
#include "word/shared/compound_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace lindenmoor {

namespace {

constexpr int kMaxDepth = 64;

// Follows the reader through the main text and tells the builder the formatting. A row's cell
// widths are stored with the row's end mark, after its cells: cells are entered as they come
// and given their widths when their row ends.
class DocLayout final : public DocFormattingListener {
public:
    DocLayout(const CompoundFile& file, LayoutSink& builder)
        : m_file(file)
        , m_builder(builder)
    {
    }

    void opened(std::string_view document, std::string_view table, const doc::Fib& fib) override
    {
        m_formatting.emplace(document, table, fib);
        m_counters.emplace(*m_formatting);
        m_builder.setSectionWidth(m_formatting->sectionWidth(0));
        // The default tab stop, in the document properties.
        if (fib.lcbDop >= 12 && fib.fcDop <= table.size() && table.size() - fib.fcDop >= 12)
            m_defaultTabStop
                = std::max<int>(1, le::u16(table, fib.fcDop + 10, "the document properties"));
        // Word 6.0/95 keeps pictures in the WordDocument stream, later versions in Data.
        if (fib.word6)
            m_data.emplace(document);
    }

    bool formatChangesAt(std::uint32_t fc) override
    {
        // Most characters lie in the runs of the one before.
        const auto within
            = [fc](const auto* run) { return run && fc >= run->fcStart && fc < run->fcEnd; };
        if (m_started && within(m_paragraph) && within(m_character))
            return false;
        return !m_started || m_formatting->paragraphAt(fc) != m_paragraph
            || m_formatting->characterAt(fc) != m_character;
    }

    void characterFormat(std::uint32_t fc) override
    {
        m_started = true;
        m_paragraph = m_formatting->paragraphAt(fc);
        m_character = m_formatting->characterAt(fc);
        enterCells(depthOf(m_formatting->paragraphProperties(m_paragraph)));
        const RunFormat format = m_formatting->runFormat(m_paragraph, m_character);
        if (!m_sentRun || !(*m_sentRun == format)) {
            m_builder.setRunFormat(format);
            m_sentRun = format;
        }
    }

    void beforeMark(Mark mark, std::uint32_t, std::uint32_t fc) override
    {
        const DocFormatting::ParagraphRun* paragraph = m_formatting->paragraphAt(fc);
        const DocParagraphProperties properties = m_formatting->paragraphProperties(paragraph);
        if (mark == Mark::Row) {
            m_row = readDocRow(paragraph ? paragraph->grpprl : std::string_view());
            m_rowDepth = std::clamp(properties.depth > 0 ? properties.depth : 1, 1, kMaxDepth);
            return;
        }
        enterCells(depthOf(properties));
        ParagraphFormat format = m_formatting->paragraphFormat(properties);
        format.defaultTabStop = m_defaultTabStop;
        format.label = label(properties, paragraph);
        m_builder.setParagraphFormat(format);
    }

    void afterMark(Mark mark, std::uint32_t) override
    {
        switch (mark) {
        case Mark::Cell:
            leaveCell();
            break;
        case Mark::Row:
            rowEnded();
            break;
        case Mark::Section:
            m_builder.setSectionWidth(m_formatting->sectionWidth(++m_section));
            break;
        case Mark::Paragraph:
            break;
        }
    }

    bool endsSection(std::uint32_t cp) const override
    {
        const auto& starts = m_formatting->sectionStarts();
        return starts.size() > 2
            && std::binary_search(starts.begin() + 1, starts.end() - 1, cp + 1);
    }

    std::optional<int> pictureWidth(std::uint32_t fc) override
    {
        const DocFormatting::CharacterRun* run = m_formatting->characterAt(fc);
        if (!run)
            return std::nullopt;
        if (!m_data) {
            // Pictures' headers are in the Data stream, read when the first is met. A stream
            // that cannot be read leaves pictures no room, and the text as it is.
            try {
                m_dataStream = m_file.readStream("Data", m_dataMemory).value_or("");
                m_data.emplace(m_dataStream);
            } catch (const Error&) {
                m_data.emplace();
            }
        }
        return doc::inlinePictureWidth(run->grpprl, *m_data);
    }

private:
    struct OpenCell {
        std::size_t firstParagraph;
    };
    struct CellDone {
        std::size_t index;
        std::size_t firstParagraph;
        std::size_t endParagraph;
    };

    static int depthOf(const DocParagraphProperties& properties)
    {
        if (!properties.inTable && properties.depth == 0)
            return 0;
        return std::clamp(properties.depth > 0 ? properties.depth : 1, 1, kMaxDepth);
    }

    void enterCells(int depth)
    {
        while (static_cast<int>(m_open.size()) < depth) {
            m_builder.enterCell(1, false); // the width comes with the row's end
            m_open.push_back({m_builder.paragraphCount()});
        }
    }

    void leaveCell()
    {
        if (m_open.empty())
            return;
        const auto depth = m_open.size();
        m_builder.leaveCell();
        m_done[depth].push_back(
            {m_cellIndex[depth]++, m_open.back().firstParagraph, m_builder.paragraphCount()});
        m_open.pop_back();
    }

    void rowEnded()
    {
        const auto depth = static_cast<std::size_t>(m_rowDepth);
        // Cells of this row still open (a row end with no cell end before it) end here.
        while (m_open.size() >= depth)
            leaveCell();
        const int fallback = m_formatting->sectionWidth(m_section)
            / static_cast<int>(std::max<std::size_t>(1, m_done[depth].size()));
        for (const CellDone& cell : m_done[depth]) {
            const int width = m_row.cellWidth(cell.index);
            const bool covered = cell.index < m_row.covered.size() && m_row.covered[cell.index];
            m_builder.resolveCell(cell.firstParagraph, cell.endParagraph, depth,
                width > 0 ? width : fallback, covered);
        }
        m_done[depth].clear();
        m_cellIndex[depth] = 0;
    }

    // The label of a list paragraph, its counter counted; none for others.
    ListLabel label(
        const DocParagraphProperties& properties, const DocFormatting::ParagraphRun* paragraph)
    {
        const std::optional<DocListCounters::Label> counted
            = m_counters->next(properties.listFormat.value_or(0), properties.listLevel.value_or(0));
        if (!counted)
            return {};
        const DocListLevel& level = *counted->level;
        ListLabel made;
        made.suffix = level.follow;
        const std::uint16_t style = paragraph ? paragraph->style : 0;
        made.format
            = m_formatting->applyCharacter(m_formatting->styleRun(style), level.character, {});
        if (!level.character.font)
            made.format.family = m_formatting->styleRun(style).family;
        made.text = utf32Of(counted->text);
        return made;
    }

    const CompoundFile& m_file;
    LayoutSink& m_builder;
    std::optional<DocFormatting> m_formatting;
    std::string m_dataStream; // the Data stream, once a picture asks for it
    std::optional<std::string_view> m_data; // where pictures are
    BudgetedBytes m_dataMemory;
    int m_defaultTabStop = 720;

    bool m_started = false;
    const DocFormatting::ParagraphRun* m_paragraph = nullptr;
    const DocFormatting::CharacterRun* m_character = nullptr;
    std::optional<RunFormat> m_sentRun;

    std::vector<OpenCell> m_open; // cells entered, outermost first
    std::map<std::size_t, std::vector<CellDone>> m_done; // by depth: the cells of the open row
    std::map<std::size_t, std::size_t> m_cellIndex; // by depth
    DocRow m_row;
    int m_rowDepth = 1;
    std::size_t m_section = 0;
    std::optional<DocListCounters> m_counters; // of the lists of m_formatting
};

} // namespace

void readWordBinaryLayout(const CompoundFile& file, LayoutSink& builder)
{
    DocLayout layout(file, builder);
    readWordBinary(file, builder, &layout);
}

} // namespace lindenmoor
