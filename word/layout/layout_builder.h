#pragma once

#include "common/reading_budget.h"
#include "word/model/layout_sink.h"

#include <limits>
#include <string>
#include <vector>

namespace lindenmoor {

class FontCatalog;

// Collects a document's main text with what decides where its lines break, then lays it
// out. Readers that know the formatting tell it before the text it applies to; for the
// others, every paragraph is set in one default format at the width of a default page.
class LayoutBuilder final : public LayoutSink {
public:
    explicit LayoutBuilder(FontCatalog& catalog);

    void text(std::string_view utf8) override;
    void paragraphEnd() override;
    void sectionEnd() override;
    void cellEnd() override;
    void footnoteReference(std::string_view id, bool numbered) override;
    // An endnote's reference shows its number as Word numbers endnotes: i, ii, iii...
    void endnoteReference(std::string_view id) override;
    bool measuresObjects() const override { return true; }
    void inlineObject(int twips) override;
    void beginFootnote(std::string_view id) override;
    void endFootnote() override;

    void setRunFormat(const RunFormat& format) override { m_runFormat = format; }
    void setParagraphFormat(const ParagraphFormat& format) override { m_paragraphFormat = format; }
    void setSectionWidth(int twips) override;
    void startSection(int twips) override;
    void enterCell(int widthTwips, bool covered) override;
    void leaveCell() override;
    // Used when a section states no width.
    void setDefaultSectionWidth(int twips) { m_defaultSectionWidth = twips; }
    void setWordsCutAtFormatChanges(bool cut) override { m_wordsCutAtFormatChanges = cut; }
    std::size_t paragraphCount() const noexcept override { return m_paragraphs.size(); }
    void scaleCellWidths(std::size_t from, std::size_t to, double factor, int margins) override;
    void resolveCell(
        std::size_t from, std::size_t to, std::size_t depth, int width, bool covered) override;

    std::string finish(std::size_t lineLimit = std::numeric_limits<std::size_t>::max());

private:
    struct Span {
        std::size_t begin; // byte of m_text
        std::size_t format; // index into the measurer's formats
    };
    struct Paragraph {
        std::size_t textBegin;
        std::size_t textEnd;
        std::size_t spanBegin;
        std::size_t spanEnd;
        std::size_t format; // in m_paragraphFormats
        int cellWidth; // < 0: the section's width
        std::size_t cellDepth; // 0: outside tables
        std::size_t section;
        std::size_t objectBegin; // in m_objectWidths: its inline objects' widths, in order
        bool covered = false;
    };
    struct Cell {
        int width;
        bool covered;
        std::size_t firstParagraph; // the paragraphs collected when it was entered
    };

    void endParagraph();
    // Valid UTF-8.
    void append(std::string_view characters);
    // As append(), complex-script characters in the run's complex-script font and size.
    void appendInScripts(std::string_view utf8);
    bool collecting() const;

    FontCatalog& m_catalog;
    std::vector<RunFormat> m_formats;
    std::size_t m_lastFormat = 0; // of the text appended last
    RunFormat m_runFormat;
    ParagraphFormat m_paragraphFormat;

    // The text as UTF-8, a quarter of its size in code points; each paragraph laid out is
    // decoded on its own.
    std::string m_text;
    BudgetedBytes m_memory; // the room of the text and of what is kept of each paragraph
    std::vector<Span> m_spans;
    std::vector<Paragraph> m_paragraphs;
    std::vector<int> m_objectWidths; // of each inline object, in text order
    // The formats of the paragraphs, each kept once for a row of paragraphs that share it.
    std::vector<ParagraphFormat> m_paragraphFormats;
    std::size_t m_paragraphBegin = 0;
    std::size_t m_spanBegin = 0;
    std::size_t m_paragraphObjectBegin = 0;
    bool m_afterParagraphMark = false;

    std::vector<Cell> m_cells; // open cells, innermost last
    std::vector<int> m_sectionWidths; // by section, 0: not stated
    std::size_t m_section = 0;
    int m_defaultSectionWidth = kDefaultTextWidth;
    bool m_inFootnote = false;
    bool m_wordsCutAtFormatChanges = false;
    int m_footnoteNumber = 0;
    int m_endnoteNumber = 0;
};

} // namespace lindenmoor
