#pragma once

#include "word/layout/formatting.h"
#include "word/text_sink.h"

#include <string>
#include <vector>

namespace lindenmoor {

class FontCatalog;

// Collects a document's main text with what decides where its lines break, then lays it
// out. Readers that know the formatting tell it before the text it applies to; for the
// others, every paragraph is set in one default format at the width of a default page.
class LayoutBuilder final : public TextSink {
public:
    explicit LayoutBuilder(FontCatalog& catalog);

    void text(std::string_view utf8) override;
    void paragraphEnd() override;
    void sectionEnd() override;
    void cellEnd() override;
    void footnoteReference(std::string_view id, bool numbered) override;
    void beginFootnote(std::string_view id) override;
    void endFootnote() override;

    // The format of the text that follows, and of the paragraph being collected.
    void setRunFormat(const RunFormat& format) { m_runFormat = format; }
    void setParagraphFormat(const ParagraphFormat& format) { m_paragraphFormat = format; }
    // The text column width of the section being collected (which ends at sectionEnd()).
    void setSectionWidth(int twips);
    // Used when a section states no width.
    void setDefaultSectionWidth(int twips) { m_defaultSectionWidth = twips; }
    // Table cells, for readers that know their widths. The paragraphs of a covered cell (one
    // a vertically merged cell above spans) give no lines.
    void enterCell(int widthTwips, bool covered);
    void leaveCell();

    // Lays the text out: every line of the main text in order, each followed by LF.
    std::string finish();

private:
    struct Span {
        std::size_t begin; // index into m_text
        std::size_t format; // index into the measurer's formats
    };
    struct Paragraph {
        std::size_t textBegin;
        std::size_t textEnd;
        std::size_t spanBegin;
        std::size_t spanEnd;
        ParagraphFormat format;
        int cellWidth; // < 0: the section's width
        std::size_t section;
    };
    struct Cell {
        int width;
        bool covered;
    };

    void endParagraph();
    void append(std::u32string_view characters);
    bool collecting() const;

    FontCatalog& m_catalog;
    std::vector<RunFormat> m_formats;
    RunFormat m_runFormat;
    ParagraphFormat m_paragraphFormat;

    std::u32string m_text;
    std::vector<Span> m_spans;
    std::vector<Paragraph> m_paragraphs;
    std::size_t m_paragraphBegin = 0;
    std::size_t m_spanBegin = 0;
    bool m_afterParagraphMark = false;

    std::vector<Cell> m_cells; // open cells, innermost last
    std::vector<int> m_sectionWidths; // by section, 0: not stated
    std::size_t m_section = 0;
    int m_defaultSectionWidth = 12240 - 2 * 1800;
    bool m_inFootnote = false;
    int m_footnoteNumber = 0;
};

} // namespace lindenmoor
