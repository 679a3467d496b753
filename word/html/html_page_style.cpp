/*
 * Finds, in the head of an HTML page, the text width for print and the font of normal paragraphs.
 * pageStyleOf lower-cases up to 1 MiB of the page, cuts it at "<body", and walks the CSS rules
 * with forEachRule, which yields the declarations of each rule naming a selector. The first @page
 * rule that gives a size or a margin sets the width through textWidthOf. Rules for body, then p,
 * then p.msonormal each pass through applyFont, which overwrites only what a rule states, so later
 * rules win.
 */
#include "word/html/html_page_style.h"

#include "common/text.h"
#include "word/shared/lengths.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

namespace {

// Splits on ASCII spaces, tabs and line ends; empty or all-space input gives no words.
std::vector<std::string_view> wordsOf(std::string_view value)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t start = value.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(value.find_first_of(" \t\r\n", start), value.size());
        words.push_back(value.substr(start, end - start));
        at = end;
    }
    return words;
}

// The declarations of each rule whose selector list holds selector (lower-case), in order.
template <class Take>
void forEachRule(
    std::string_view sheet, std::string_view lowerSheet, std::string_view selector, Take&& take)
{
    constexpr std::string_view kBefore = " \t\r\n,}>/";
    constexpr std::string_view kAfter = " \t\r\n,{";
    std::size_t at = 0;
    while ((at = lowerSheet.find(selector, at)) != std::string_view::npos) {
        const std::size_t after = at + selector.size();
        // A match counts only as a whole selector. It must be preceded by the start, a space, a
        // comma, "}", ">" or "/", and followed by a space, a comma or "{". For example, in
        // "p.msonormal {" the search for "p" finds the leading p, but "." follows it, so it is
        // skipped.
        const bool whole = (at == 0 || kBefore.find(lowerSheet[at - 1]) != std::string_view::npos)
            && after < lowerSheet.size()
            && kAfter.find(lowerSheet[after]) != std::string_view::npos;
        at = after;
        if (!whole)
            continue;
        // A selector list is short: its brace is looked for a little way on, so that no
        // page makes this quadratic.
        const std::size_t open = lowerSheet.substr(after, 1024).find('{');
        // A ";" or "}" before the brace means the match is not in the selector list of the rule
        // that brace opens.
        if (open == std::string_view::npos
            || lowerSheet.substr(after, open).find_first_of(";}") != std::string_view::npos)
            continue;
        const std::size_t close = lowerSheet.find('}', after + open);
        // A rule that never closes ends the search, since no complete rule can follow it.
        if (close == std::string_view::npos)
            return;
        take(sheet.substr(after + open + 1, close - after - open - 1));
        at = close;
    }
}

// The text width an @page rule's declarations give, from the Letter page and Word's margins.
int textWidthOf(std::string_view page)
{
    int width = kDefaultPageWidth;
    // Both margins start at 1440 twips, one inch.
    int left = 1440;
    int right = 1440;
    if (const auto size = wordsOf(styleDeclaration(page, "size")); !size.empty())
        if (const auto twips = twipsOfLength(size.front()))
            width = *twips;
    const auto margins = wordsOf(styleDeclaration(page, "margin"));
    // This follows the CSS margin shorthand. One value covers every side; with two or three, the
    // second is left and right; with four, they are top, right, bottom and left. For example,
    // "margin: 1in 1.25in" sets both sides to 1800 twips.
    if (margins.size() == 1 || margins.size() == 2 || margins.size() == 3) {
        if (const auto twips = twipsOfLength(margins[margins.size() == 1 ? 0 : 1]))
            left = right = *twips;
    } else if (margins.size() >= 4) {
        if (const auto twips = twipsOfLength(margins[1]))
            right = *twips;
        if (const auto twips = twipsOfLength(margins[3]))
            left = *twips;
    }
    // Longhand margins override the shorthand whatever their order in the rule, and a gutter
    // margin adds to the left one.
    if (const auto twips = twipsOfLength(styleDeclaration(page, "margin-left")))
        left = *twips;
    if (const auto twips = twipsOfLength(styleDeclaration(page, "margin-right")))
        right = *twips;
    if (const auto twips = twipsOfLength(styleDeclaration(page, "mso-gutter-margin")))
        left += *twips;
    return textColumnWidth(width, left, right, 0, 1, 0);
}

void applyFont(std::string_view declarations, RunFormat& format)
{
    // Twips divided by 10 give half-points, because a point is 20 twips: 12pt is 240 twips, which
    // gives 24. The clamp keeps the result between 2 and 3276.
    if (const auto twips = twipsOfLength(styleDeclaration(declarations, "font-size"));
        twips && *twips > 0)
        format.halfPoints = std::clamp(*twips / 10, 2, 3276);
    std::string_view family = styleDeclaration(declarations, "font-family");
    // Only the first family in the list is kept, with matching quotes stripped. A name of 64
    // characters or more is ignored.
    family = trimmedAsciiSpace(family.substr(0, family.find(',')));
    if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'')
        && family.back() == family.front())
        family = family.substr(1, family.size() - 2);
    if (!family.empty() && family.size() < 64)
        format.family = std::string(family);
    const std::string weight = asciiLowerCase(styleDeclaration(declarations, "font-weight"));
    if (!weight.empty())
        format.bold = weight == "bold" || weight == "bolder" || std::atoi(weight.c_str()) >= 600;
}

} // namespace

HtmlPageStyle pageStyleOf(std::string_view page)
{
    HtmlPageStyle style;
    // The style sheets are in the head; looking no further keeps a long page from being
    // searched for what only its head holds.
    std::string lower = asciiLowerCase(page.substr(0, std::min(page.size(), std::size_t{1} << 20)));
    const std::size_t body = lower.find("<body");
    if (body != std::string::npos)
        lower.resize(body);
    const std::string_view sheet = page.substr(0, lower.size());
    bool paged = false; // Word's first @page rule sets its notes' separators, the next one the page
    forEachRule(sheet, lower, "@page", [&](std::string_view declarations) {
        // An @page rule with neither size nor margin is passed over. Once one with either has set
        // the width, later rules are ignored.
        if (!paged
            && (!styleDeclaration(declarations, "size").empty()
                || !styleDeclaration(declarations, "margin").empty())) {
            style.textWidth = textWidthOf(declarations);
            paged = true;
        }
    });
    for (const std::string_view selector : {"body", "p", "p.msonormal"})
        forEachRule(sheet, lower, selector,
            [&](std::string_view declarations) { applyFont(declarations, style.normal); });
    return style;
}

} // namespace lindenmoor
