/*
 * Converts text parts and tracked-change views to and from the names used in option lists, and
 * words a set of parts for a caption. Parsing matches whole names exactly, so case and spaces
 * count.
 */
#include "word/shared/text_parts.h"

namespace lindenmoor {

std::string_view textPartName(TextPart part)
{
    switch (part) {
    case TextPart::Headers:
        return "headers";
    case TextPart::Footers:
        return "footers";
    case TextPart::TextBoxes:
        return "textboxes";
    case TextPart::Endnotes:
        return "endnotes";
    case TextPart::Comments:
        return "comments";
    case TextPart::Embedded:
        return "embedded";
    case TextPart::LinkTargets:
        return "link targets";
    case TextPart::ListLabels:
        return "list labels";
    }
    return {};
}

// Splits on commas without trimming, so "headers, footers" fails on " footers". An empty name, as
// in "headers,,footers", returns nullopt, while an empty list gives empty parts in the Final view.
std::optional<TextParts> parseTextParts(std::string_view list)
{
    TextParts parts;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        // "all" replaces whatever came before it with every part of kAllTextParts; names after it
        // still add.
        if (name == "all") {
            parts = TextParts::all();
            continue;
        }
        bool known = false;
        // Only the names of kAllTextParts are tried, so "link targets" and "list labels" parse as
        // unknown.
        for (const TextPart part : kAllTextParts)
            if (name == textPartName(part)) {
                parts = parts.with(part);
                known = true;
            }
        if (!known)
            return std::nullopt;
    }
    return parts;
}

std::string describeTextParts(TextParts parts)
{
    std::string words;
    for (const TextPart part : kAllTextParts) {
        if (!parts.has(part))
            continue;
        if (!words.empty())
            words += ", ";
        // Two parts are spelled out in full; the rest keep their list names, in kAllTextParts
        // order.
        words += part == TextPart::TextBoxes ? "text boxes"
            : part == TextPart::Embedded     ? "embedded documents"
                                             : textPartName(part);
    }
    return words;
}

std::string_view changeViewName(ChangeView view)
{
    switch (view) {
    case ChangeView::Final:
        return "final";
    case ChangeView::Original:
        return "original";
    case ChangeView::Marked:
        return "marked";
    }
    return {};
}

std::optional<ChangeView> parseChangeView(std::string_view name)
{
    // The match is case-sensitive: "Final" gives nullopt.
    for (const ChangeView view : {ChangeView::Final, ChangeView::Original, ChangeView::Marked})
        if (name == changeViewName(view))
            return view;
    return std::nullopt;
}

} // namespace lindenmoor
