/*
 * Builds a style sheet for OpenDocument text from style elements fed one at a time, then answers
 * questions about resolved formatting. The depth passed with each element decides where it goes.
 * Depth 1 marks whether the section is automatic. Depth 2 opens a font face, default style, named
 * style, list style, page layout or master page in a map and points a cursor at it. Deeper
 * property elements fill whichever cursor is set. Font faces must be fed before the styles that
 * name them, because names are turned into families as they are read. A later style of the same
 * name replaces the earlier one. Queries walk parent chains from the family default to the style
 * itself, so nearer styles override farther ones.
 */
#include "word/odt/odt_styles.h"

#include "common/encoding.h"
#include "word/odt/odt_namespaces.h"
#include "word/shared/lengths.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lindenmoor {

namespace {

using namespace odf;

// Caps parent-chain walks, so a cycle such as A→B→A ends after 64 steps instead of looping.
constexpr int kMaxChain = 64; // parents followed at most

// Parses the number at the start of text and sets used to the count of characters consumed. For
// "150%" it returns 150 with used 3. Infinite or NaN results count as failure, and on failure used
// is left untouched.
std::optional<double> leadingNumber(std::string_view text, std::size_t& used)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    used = static_cast<std::size_t>(end - text.data());
    return value;
}

// Accepts only a number followed by exactly "%": "150%" gives 150, while "150 %", "150" and "12pt"
// give nullopt.
std::optional<double> percentOf(std::string_view text)
{
    std::size_t used = 0;
    const auto value = leadingNumber(text, used);
    if (!value || text.substr(used) != "%")
        return std::nullopt;
    return value;
}

// A font family as a style writes it: perhaps quoted, perhaps a list.
std::string familyName(std::string_view value)
{
    // Keeps only the first entry of a list, then trims spaces and either quote from both ends.
    // "'Some Font', serif" becomes Some Font.
    value = value.substr(0, value.find(','));
    while (
        !value.empty() && (value.front() == ' ' || value.front() == '\'' || value.front() == '"'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\'' || value.back() == '"'))
        value.remove_suffix(1);
    return std::string(value);
}

// "char" (alignment on a character) maps to Decimal. Any other value, including an absent or
// unknown type, falls back to Left.
TabStop::Kind tabKind(std::string_view type)
{
    if (type == "right")
        return TabStop::Kind::Right;
    if (type == "center")
        return TabStop::Kind::Center;
    if (type == "char")
        return TabStop::Kind::Decimal;
    return TabStop::Kind::Left;
}

} // namespace

std::optional<int> odtLengthTwips(std::string_view length)
{
    return twipsOfLength(length);
}

int OdtPageLayout::textWidth() const
{
    return textColumnWidth(width, marginLeft, marginRight, 0, columns, columnGap);
}

// A percent size scales whatever size the format already holds after the inherited levels were
// applied. With 24 half points and 150%, llround(24*150/100) gives 36 before wordHalfPoints. An
// absolute size in the same style wins, and the percent is then ignored.
void OdtTextProperties::applyTo(RunFormat& format) const
{
    CharacterProperties::applyTo(format);
    if (!halfPoints && percent)
        format.halfPoints = wordHalfPoints(std::llround(format.halfPoints * *percent / 100));
}

// Maps a font face's style:name to the family its declaration gave. A name with no declaration is
// used as the family itself.
std::string OdtStyleSheet::fontFamily(const std::string& fontName) const
{
    const auto face = m_fontFaces.find(fontName);
    return face != m_fontFaces.end() ? face->second : fontName;
}

void OdtStyleSheet::readTextProperties(
    const XmlAttributes& attributes, OdtTextProperties& into) const
{
    // style:font-name takes precedence over fo:font-family when both are present.
    if (const auto name = attributes.find(kStyleNs, "font-name"))
        into.family = fontFamily(std::string(*name));
    else if (const auto family = attributes.find(kFoNs, "font-family"))
        into.family = familyName(*family);
    if (const auto name = attributes.find(kStyleNs, "font-name-complex"))
        into.complexFamily = fontFamily(std::string(*name));
    if (const auto name = attributes.find(kStyleNs, "font-name-asian"))
        into.eastAsianFamily = fontFamily(std::string(*name));
    if (const auto size = attributes.find(kStyleNs, "font-size-complex"))
        if (const auto twips = odtLengthTwips(*size))
            into.complexHalfPoints = static_cast<int>(std::lround(*twips / 10.0));
    if (const auto size = attributes.find(kFoNs, "font-size")) {
        // A percent and an absolute size exclude each other, so each branch clears the other
        // member. The last one read then governs applyTo.
        if (const auto percent = percentOf(*size)) {
            into.percent = std::clamp(*percent, 1.0, 10000.0);
            into.halfPoints.reset();
        } else if (const auto twips = odtLengthTwips(*size)) {
            into.halfPoints = static_cast<int>(std::lround(*twips / 10.0));
            into.percent.reset();
        }
    }
    if (const auto weight = attributes.find(kFoNs, "font-weight"))
        into.bold
            = *weight == "bold" || (*weight >= "600" && *weight <= "900" && weight->size() == 3);
    if (const auto style = attributes.find(kFoNs, "font-style"))
        into.italic = *style == "italic" || *style == "oblique";
    if (const auto transform = attributes.find(kFoNs, "text-transform"))
        into.caps = *transform == "uppercase";
    if (const auto variant = attributes.find(kFoNs, "font-variant"))
        into.smallCaps = *variant == "small-caps";
    if (const auto spacing = attributes.find(kFoNs, "letter-spacing"))
        into.spacingTwips = *spacing == "normal" ? 0 : odtLengthTwips(*spacing).value_or(0);
    if (const auto scale = attributes.find(kStyleNs, "text-scale"))
        if (const auto percent = percentOf(*scale))
            into.scalePercent = std::clamp(static_cast<int>(std::lround(*percent)), 1, 600);
    if (const auto position = attributes.find(kStyleNs, "text-position")) {
        const std::string_view value = *position;
        // Only the first word decides the position; a second word, the relative size, is not read
        // here. "33%" gives superscript, "-33%" subscript and "0%" baseline. An unparsable word
        // leaves the position unchanged.
        const std::string_view first = value.substr(0, value.find(' '));
        if (first == "super")
            into.position = RunFormat::Position::Superscript;
        else if (first == "sub")
            into.position = RunFormat::Position::Subscript;
        else if (const auto percent = percentOf(first))
            into.position = *percent > 0 ? RunFormat::Position::Superscript
                : *percent < 0           ? RunFormat::Position::Subscript
                                         : RunFormat::Position::Baseline;
    }
}

void OdtStyleSheet::startElement(
    const XmlName& name, const XmlAttributes& attributes, std::size_t depth)
{
    const std::string_view local = name.local;
    // The section element itself only records whether the styles that follow are automatic.
    if (depth == 1) {
        m_automatic = local == "automatic-styles";
        return;
    }
    const auto attribute = [&](std::string_view ns, std::string_view key) {
        return std::string(attributes.find(ns, key).value_or(""));
    };
    if (depth == 2) {
        // Each new depth-2 element drops the previous cursors, so its children cannot land in the
        // entry read before it.
        m_style = nullptr;
        m_level = nullptr;
        m_pageLayout = nullptr;
        if (name.ns == kStyleNs && local == "font-face") {
            const std::string family
                = familyName(attributes.find(kSvgNs, "font-family").value_or(""));
            // svg:font-family is preferred. An empty or absent family falls back to the face's own
            // name.
            m_fontFaces[attribute(kStyleNs, "name")]
                = family.empty() ? attribute(kStyleNs, "name") : family;
        } else if (name.ns == kStyleNs && local == "default-style") {
            // Unlike named styles, a default style is not reset. A second default-style of the
            // same family adds its properties to the first.
            m_style = &m_defaults[attribute(kStyleNs, "family")];
            m_style->family = attribute(kStyleNs, "family");
        } else if (name.ns == kStyleNs && local == "style") {
            const std::string styleName = attribute(kStyleNs, "name");
            // Automatic styles may bear the names of styles.xml's own automatic styles.
            OdtStyle& style = m_styles[styleName];
            // Resetting means a redefinition replaces the earlier style completely rather than
            // merging with it. The map node stays the same, so pointers handed out earlier see the
            // new content.
            style = {};
            style.family = attribute(kStyleNs, "family");
            style.parent = attribute(kStyleNs, "parent-style-name");
            style.listStyle = attribute(kStyleNs, "list-style-name");
            style.masterPage = attribute(kStyleNs, "master-page-name");
            style.automatic = m_automatic;
            m_style = &style;
        } else if (name.ns == kTextNs && local == "list-style") {
            m_listStyles[attribute(kStyleNs, "name")] = {};
            m_listName = attribute(kStyleNs, "name");
        } else if (name.ns == kStyleNs && local == "page-layout") {
            m_pageLayout = &m_pageLayouts[attribute(kStyleNs, "name")];
        } else if (name.ns == kStyleNs && local == "master-page") {
            const std::string master = attribute(kStyleNs, "name");
            m_masterPages[master] = attribute(kStyleNs, "page-layout-name");
            if (m_firstMasterPage.empty())
                m_firstMasterPage = master;
        }
        return;
    }
    if (name.ns == kTextNs && depth == 3
        && (local == "list-level-style-number" || local == "list-level-style-bullet"
            || local == "outline-level-style")) {
        // Level elements attach to the list style opened most recently. If that name is not in the
        // map, the level is dropped.
        m_level = nullptr;
        const auto found = m_listStyles.find(m_listName);
        if (found == m_listStyles.end())
            return;
        int level = 1;
        const std::string text = attribute(kTextNs, "level");
        // from_chars leaves level at 1 when the attribute is absent or unparsable. Levels 1–10 map
        // to array slots 0–9, and others are ignored.
        std::from_chars(text.data(), text.data() + text.size(), level);
        if (level < 1 || level > 10)
            return;
        OdtListLevel& made = found->second.levels[static_cast<std::size_t>(level - 1)];
        made = {};
        made.bullet = local == "list-level-style-bullet";
        made.bulletCharacter = utf32Of(attribute(kTextNs, "bullet-char"));
        // Bullet levels get an empty format, meaning no number.
        made.numberFormat = made.bullet ? "" : attribute(kStyleNs, "num-format");
        made.prefix = attribute(kStyleNs, "num-prefix");
        made.suffix = attribute(kStyleNs, "num-suffix");
        const std::string levels = attribute(kTextNs, "display-levels");
        // Absent or unparsable values keep the defaults of 1, since from_chars does not write on
        // failure.
        std::from_chars(levels.data(), levels.data() + levels.size(), made.displayLevels);
        const std::string start = attribute(kTextNs, "start-value");
        std::from_chars(start.data(), start.data() + start.size(), made.start);
        m_level = &made;
        return;
    }
    // While a level is open, every deeper element goes to it, whatever its depth, and nothing else
    // is filled.
    if (m_level) {
        if (local == "list-level-label-alignment") {
            const std::string followed = attribute(kTextNs, "label-followed-by");
            // Anything other than "space" or "nothing", including an absent attribute, means a
            // tab.
            m_level->followedBy = followed == "space" ? ListLabel::Suffix::Space
                : followed == "nothing"               ? ListLabel::Suffix::Nothing
                                                      : ListLabel::Suffix::Tab;
            m_level->marginLeft = odtLengthTwips(attribute(kFoNs, "margin-left"));
            m_level->textIndent = odtLengthTwips(attribute(kFoNs, "text-indent"));
            m_level->tabStop = odtLengthTwips(attribute(kTextNs, "list-tab-stop-position"));
        } else if (local == "text-properties") {
            readTextProperties(attributes, m_level->text);
        }
        return;
    }
    if (m_pageLayout) {
        if (local == "page-layout-properties") {
            if (const auto width = odtLengthTwips(attribute(kFoNs, "page-width")))
                m_pageLayout->width = *width;
            std::string margin = attribute(kFoNs, "margin");
            // Side margins take precedence over the fo:margin shorthand. If neither parses, the
            // default 2 cm stays.
            if (const auto left = odtLengthTwips(attribute(kFoNs, "margin-left")))
                m_pageLayout->marginLeft = *left;
            else if (const auto all = odtLengthTwips(margin))
                m_pageLayout->marginLeft = *all;
            if (const auto right = odtLengthTwips(attribute(kFoNs, "margin-right")))
                m_pageLayout->marginRight = *right;
            else if (const auto all = odtLengthTwips(margin))
                m_pageLayout->marginRight = *all;
        } else if (local == "columns") {
            const std::string count = attribute(kFoNs, "column-count");
            // An absent count keeps the previous value. The result is then forced into 1–45.
            std::from_chars(count.data(), count.data() + count.size(), m_pageLayout->columns);
            m_pageLayout->columns = std::clamp(m_pageLayout->columns, 1, 45);
            m_pageLayout->columnGap = odtLengthTwips(attribute(kFoNs, "column-gap")).value_or(0);
        }
        return;
    }
    if (!m_style)
        return;
    if (local == "text-properties") {
        readTextProperties(attributes, m_style->text);
    } else if (local == "paragraph-properties") {
        OdtParagraphProperties& p = m_style->paragraph;
        take(p.leftIndent, odtLengthTwips(attribute(kFoNs, "margin-left")));
        take(p.rightIndent, odtLengthTwips(attribute(kFoNs, "margin-right")));
        take(p.firstLineIndent, odtLengthTwips(attribute(kFoNs, "text-indent")));
        take(p.tabDistance, odtLengthTwips(attribute(kStyleNs, "tab-stop-distance")));
    } else if (local == "tab-stops") {
        // An empty style:tab-stops still gives an engaged, empty list. That is distinct from a
        // style that states no tabs at all.
        m_style->paragraph.tabs.emplace();
    } else if (local == "tab-stop") {
        if (!m_style->paragraph.tabs)
            m_style->paragraph.tabs.emplace();
        // Tab stops are added only when their position parses, and at most 64 are kept per style.
        if (const auto position = odtLengthTwips(attribute(kStyleNs, "position"));
            position && m_style->paragraph.tabs->size() < 64)
            m_style->paragraph.tabs->push_back({*position, tabKind(attribute(kStyleNs, "type"))});
    } else if (local == "table-column-properties") {
        m_style->columnWidth = odtLengthTwips(attribute(kStyleNs, "column-width"));
    } else if (local == "table-cell-properties") {
        const auto all = odtLengthTwips(attribute(kFoNs, "padding"));
        m_style->paddingLeft = odtLengthTwips(attribute(kFoNs, "padding-left"));
        m_style->paddingRight = odtLengthTwips(attribute(kFoNs, "padding-right"));
        // Each side padding falls back to the fo:padding shorthand when not stated itself.
        if (!m_style->paddingLeft)
            m_style->paddingLeft = all;
        if (!m_style->paddingRight)
            m_style->paddingRight = all;
    }
}

void OdtStyleSheet::endElement(const XmlName&, std::size_t depth)
{
    if (depth == 2) {
        m_style = nullptr;
        m_level = nullptr;
        m_pageLayout = nullptr;
    } else if (depth == 3) {
        // Closing a list level stops later depth-3 siblings from writing into it.
        m_level = nullptr;
    }
}

std::vector<const OdtStyle*> OdtStyleSheet::chain(
    const std::string& style, const std::string& family) const
{
    // The style, its parents, then the family's default style, outermost last.
    std::vector<const OdtStyle*> styles;
    std::string name = style;
    while (!name.empty() && styles.size() < kMaxChain) {
        const auto found = m_styles.find(name);
        if (found == m_styles.end())
            break;
        styles.push_back(&found->second);
        name = found->second.parent;
    }
    if (const auto fallback = m_defaults.find(family); fallback != m_defaults.end())
        styles.push_back(&fallback->second);
    // After reversing, the default style comes first and the named style last, so applying in
    // order lets nearer levels override. For "Heading 1" → "Heading" → "Standard", the order is
    // default, Standard, Heading, Heading 1. The walk stops at the first unknown name.
    std::reverse(styles.begin(), styles.end());
    return styles;
}

ParagraphFormat OdtStyleSheet::paragraphFormat(const std::string& style) const
{
    OdtParagraphProperties resolved;
    for (const OdtStyle* level : chain(style, "paragraph")) {
        const OdtParagraphProperties& p = level->paragraph;
        resolved.overlay(p);
        take(resolved.tabs, p.tabs);
        take(resolved.tabDistance, p.tabDistance);
    }
    ParagraphFormat format;
    resolved.applyTo(format);
    format.defaultTabStop = resolved.tabDistance.value_or(1134); // 2 cm, as LibreOffice starts
    if (resolved.tabs)
        for (TabStop stop : *resolved.tabs) {
            // Tabs read relative to the indent are moved to the column. A stop at 1000 with a left
            // indent of 567 becomes 1567.
            if (m_tabsRelativeToIndent)
                stop.position += format.leftIndent;
            format.tabs.push_back(stop);
        }
    // A stable sort keeps stops at equal positions in the order they were read.
    std::stable_sort(format.tabs.begin(), format.tabs.end(),
        [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    return format;
}

RunFormat OdtStyleSheet::paragraphRun(const std::string& style) const
{
    RunFormat format;
    // The sizes start at 24 half points (12 pt), so a percent in the chain scales from there. For
    // example, 115% gives llround(27.6) = 28.
    format.family = "Liberation Serif"; // what a new OpenDocument text starts with
    format.halfPoints = 24;
    for (const OdtStyle* level : chain(style, "paragraph"))
        level->text.applyTo(format);
    return format;
}

RunFormat OdtStyleSheet::spanRun(const std::string& style, const RunFormat& around) const
{
    // Starts from the surrounding run, so unstated properties and percent sizes build on the
    // paragraph's text.
    RunFormat format = around;
    for (const OdtStyle* level : chain(style, "text"))
        level->text.applyTo(format);
    return format;
}

std::string OdtStyleSheet::paragraphListStyle(const std::string& style) const
{
    // Returns the nearest list style in the parent chain. The result is empty when none is named
    // or the chain breaks at an unknown name.
    std::string name = style;
    for (int i = 0; i < kMaxChain && !name.empty(); ++i) {
        const auto found = m_styles.find(name);
        if (found == m_styles.end())
            break;
        if (!found->second.listStyle.empty())
            return found->second.listStyle;
        name = found->second.parent;
    }
    return {};
}

bool OdtStyleSheet::statesIndents(const std::string& style) const
{
    const auto found = m_styles.find(style);
    // Only an automatic style's own indents count; parents are not consulted, and a right indent
    // alone does not count.
    if (found == m_styles.end() || !found->second.automatic)
        return false;
    const OdtParagraphProperties& p = found->second.paragraph;
    return p.leftIndent || p.firstLineIndent;
}

// Uses the same nearest-in-chain search as paragraphListStyle.
std::string OdtStyleSheet::masterPageOf(const std::string& style) const
{
    std::string name = style;
    for (int i = 0; i < kMaxChain && !name.empty(); ++i) {
        const auto found = m_styles.find(name);
        if (found == m_styles.end())
            break;
        if (!found->second.masterPage.empty())
            return found->second.masterPage;
        name = found->second.parent;
    }
    return {};
}

const OdtListStyle* OdtStyleSheet::listStyle(const std::string& name) const
{
    const auto found = m_listStyles.find(name);
    // Pointers into the map stay valid while further entries are inserted.
    return found == m_listStyles.end() ? nullptr : &found->second;
}

const OdtStyle* OdtStyleSheet::style(const std::string& name) const
{
    const auto found = m_styles.find(name);
    return found == m_styles.end() ? nullptr : &found->second;
}

int OdtStyleSheet::pageTextWidth(const std::string& masterPage) const
{
    // An empty name means "Standard". An unknown name falls back to the first master page read.
    // With no master page, or a missing layout, the default A4 layout is used.
    auto master = m_masterPages.find(masterPage.empty() ? "Standard" : masterPage);
    if (master == m_masterPages.end())
        master = m_masterPages.find(m_firstMasterPage);
    if (master == m_masterPages.end())
        return OdtPageLayout().textWidth();
    const auto layout = m_pageLayouts.find(master->second);
    return layout == m_pageLayouts.end() ? OdtPageLayout().textWidth() : layout->second.textWidth();
}

} // namespace lindenmoor
