#pragma once

// The characters of Word's text model that the layout treats apart from letters.
namespace lindenmoor::characters {

inline constexpr char32_t kNoteMark = 0x02;
inline constexpr char32_t kCommentMark = 0x05;
inline constexpr char32_t kTab = 0x09;
inline constexpr char32_t kLineBreak = 0x0B;
inline constexpr char32_t kPageBreak = 0x0C;
inline constexpr char32_t kColumnBreak = 0x0E;
inline constexpr char32_t kNoBreakHyphen = 0x1E;
inline constexpr char32_t kOptionalHyphen = 0x1F;

// Whether the character ends the line it is on.
constexpr bool endsLine(char32_t c)
{
    return c == kLineBreak || c == kPageBreak || c == kColumnBreak;
}

} // namespace lindenmoor::characters
