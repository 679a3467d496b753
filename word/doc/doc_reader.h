#pragma once

#include "word/doc/doc_structures.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lindenmoor {

class CompoundFile;
class TextSink;

// Follows the formatting of a Word binary document's main text as the reader meets it, so
// that its lines can be laid out. CPs count characters of the text; FCs are where a character
// is stored, which is what formatting is looked up by.
class DocFormattingListener {
public:
    enum class Mark { Paragraph, Cell, Row, Section };

    // The streams and where the parts are, once the reader has checked them.
    virtual void opened(std::string_view document, std::string_view table, const doc::Fib& fib) = 0;
    // Whether the format of the character stored at fc differs from the one before; when it
    // does, the reader gives the sink what it holds, then calls characterFormat().
    virtual bool formatChangesAt(std::uint32_t fc) = 0;
    virtual void characterFormat(std::uint32_t fc) = 0;
    // Before and after the sink is told of a mark that ends a paragraph (and perhaps a cell, a
    // row or a section) at cp, stored at fc.
    virtual void beforeMark(Mark mark, std::uint32_t cp, std::uint32_t fc) = 0;
    virtual void afterMark(Mark mark, std::uint32_t cp) = 0;
    // Whether cp is the last character of a section (where a section mark stands).
    virtual bool endsSection(std::uint32_t cp) const = 0;
    // The room the inline picture or object whose character is stored at fc takes on its
    // line, in twips; nothing when it is no picture.
    virtual std::optional<int> pictureWidth(std::uint32_t fc) = 0;

protected:
    ~DocFormattingListener() = default;
};

// Reads a Word binary document (.doc, .dot) of Word 6.0 to 2003: the main text and the
// footnotes, through the piece table, leaving out field codes and hidden text, and the
// headers, footers, text boxes (not of Word 6.0/95), endnotes and comments (with who wrote
// them and, from Word 2002 on, when) the sink asks for, and the objects EMBED fields show
// when it asks for embedded objects.
// Tracked deletions are left out in the sink's final view; in the others, inserted and deleted
// text is told as such. List labels (not of Word 6.0/95's paragraph numbering) come before
// their paragraphs' text when the sink asks for them. Throws Error for older documents,
// encrypted ones, and damage, in a part only when the part is asked for.
void readWordBinary(
    const CompoundFile& file, TextSink& sink, DocFormattingListener* listener = nullptr);

} // namespace lindenmoor
