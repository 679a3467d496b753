#pragma once

#include "word/model/formatting.h"

#include <string_view>

namespace lindenmoor {

// The page a web page's style sheet states for print, and the font of its normal paragraphs,
// as Word lays the page out: an @page rule's size and margins, and a rule for p.MsoNormal
// (what Word writes) or for p or body. Word's own for what the page does not state: a Letter
// page with one-inch margins, Times New Roman at 12 points.
struct HtmlPageStyle {
    int textWidth = kDefaultPageWidth - 2 * 1440;
    RunFormat normal = defaultFont();

    static RunFormat defaultFont()
    {
        RunFormat format;
        format.halfPoints = 24;
        return format;
    }
};

HtmlPageStyle pageStyleOf(std::string_view page);

} // namespace lindenmoor
