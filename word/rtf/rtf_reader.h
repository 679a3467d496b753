#pragma once

#include <optional>
#include <string_view>

namespace lindenmoor {

class TextSink;

// Follows an RTF document's formatting as the reader meets it, so that its lines can be laid
// out: every group and control word in order, the characters of the font table and the style
// sheet, the list labels, and when body text is about to reach the sink. inBody tells whether
// the word stands in body text the sink is given.
class RtfFormattingListener {
public:
    virtual void groupOpened() = 0;
    virtual void groupClosed() = 0;
    // Before the reader acts on the word, and after (a paragraph, cell, row or section ended).
    virtual void controlWord(
        std::string_view word, std::optional<int> parameter, bool groupStart, bool inBody)
        = 0;
    virtual void controlWordDone(std::string_view word, bool inBody) = 0;
    // A character of the font table or another destination that is not body text.
    virtual void destinationCharacter(char c) = 0;
    // The text of the list label ({\listtext}) of the paragraph being read, at the end of its
    // group.
    virtual void listLabel(std::string_view utf8) = 0;
    virtual void beforeBodyText() = 0;

protected:
    ~RtfFormattingListener() = default;
};

// Reads a Rich Text Format document: the body and its footnotes, field results without their
// instructions, no hidden or deleted text, none of the tables and destinations that hold no
// body text (fonts, colours, styles, pictures, headers and footers). Throws Error when the
// file is cut short or malformed, or exceeds a limit on nesting or token size.
void readRtf(std::string_view bytes, TextSink& sink, RtfFormattingListener* listener = nullptr);

} // namespace lindenmoor
