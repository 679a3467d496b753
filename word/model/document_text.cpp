/*
 * Names the origins of a document's text and finds which stretch holds a given offset.
 */
#include "word/model/document_text.h"

#include <algorithm>

namespace lindenmoor {

std::string_view textOriginName(TextOrigin origin) noexcept
{
    switch (origin) {
    case TextOrigin::Main:
        return "main";
    case TextOrigin::TextBox:
        return "textbox";
    case TextOrigin::Embedded:
        return "embedded";
    case TextOrigin::Footnote:
        return "footnote";
    case TextOrigin::Header:
        return "header";
    case TextOrigin::Footer:
        return "footer";
    case TextOrigin::Endnote:
        return "endnote";
    case TextOrigin::Comment:
        return "comment";
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}

TextStretch DocumentText::stretchAt(std::size_t offset) const noexcept
{
    // upper_bound finds the first stretch starting after offset, and the one before it holds
    // offset, so stretches must be ascending by start. With stretches at 100 (footnote) and 250,
    // offset 120 is footnote text and offset 50 is main text.
    const auto after = std::upper_bound(stretches.begin(), stretches.end(), offset,
        [](std::size_t at, const TextStretch& stretch) { return at < stretch.start; });
    return after == stretches.begin() ? TextStretch{0, TextOrigin::Main} : *(after - 1);
}

} // namespace lindenmoor
