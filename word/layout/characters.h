#pragma once

#include "word/shared/text_marks.h"

// The marks of the document text as the layout meets them, one character each.
namespace lindenmoor::characters {

inline constexpr char32_t kNoteMark = marks::kNoteReference;
inline constexpr char32_t kCommentMark = marks::kComment;
inline constexpr char32_t kTab = marks::kTab;
inline constexpr char32_t kLineBreak = marks::kLineBreak;
inline constexpr char32_t kPageBreak = marks::kPageBreak;
inline constexpr char32_t kColumnBreak = marks::kColumnBreak;
inline constexpr char32_t kNoBreakHyphen = marks::kNoBreakHyphen;
inline constexpr char32_t kOptionalHyphen = marks::kOptionalHyphen;
// An inline picture or object: no text, but room on its line. Only the layout writes it.
inline constexpr char32_t kObject = 0x01;

// Whether the character ends the line it is on.
constexpr bool endsLine(char32_t c)
{
    return c == kLineBreak || c == kPageBreak || c == kColumnBreak;
}

} // namespace lindenmoor::characters
