#pragma once

#include "word/model/formatting.h"
#include "word/model/text_sink.h"

#include <cstddef>

namespace lindenmoor {

// What a format's layout follower tells the layout: the text and its formatting, and what
// sections and tables need beyond them. The layout engine implements it; the formats know
// nothing more of the engine.
class LayoutSink : public TextSink, public FormattingSink {
public:
    // A new section starts with the next paragraph, as wide as twips (for formats whose
    // paragraphs say where a new page layout starts).
    virtual void startSection(int twips) = 0;
    // Whether a word wider than a line is first cut where its format changes, as Word
    // documents are laid out.
    virtual void setWordsCutAtFormatChanges(bool cut) = 0;
    // The paragraphs collected so far; and, for paragraphs [from, to) in cells of an outermost
    // table, cells made factor times as wide (margins, which stay, taken off after).
    virtual std::size_t paragraphCount() const noexcept = 0;
    virtual void scaleCellWidths(std::size_t from, std::size_t to, double factor, int margins) = 0;
    // For readers that learn a cell's width only at the end of its row: the paragraphs
    // [from, to) in cells depth tables deep take width, or give no lines when covered.
    virtual void resolveCell(
        std::size_t from, std::size_t to, std::size_t depth, int width, bool covered)
        = 0;
};

} // namespace lindenmoor
