/*
 * Builds a Word 2003 XML document's style sheet from the elements of its fonts, lists, styles and
 * docPr sections as they stream past, then answers lookups by style id and by list. startElement
 * picks a reader by the section name kept from the depth-1 element: list elements go to readList,
 * and a style's properties gather in m_style from startStyle until endElement stores it by id.
 * Lookups follow basedOn chains only when asked, through walkChain, so the order of definitions
 * does not matter. Resolved paragraph properties are cached, and the cache is emptied each time a
 * style is stored. Styles, lists and list levels all count toward one cap that throws once it is
 * passed.
 */
#include "word/wordml/word2003_style_sheet.h"

#include "word/shared/read_errors.h"
#include "word/shared/wordprocessingml.h"
#include "word/wordml/word2003_names.h"

#include <algorithm>
#include <array>

namespace lindenmoor::wordml {

namespace {

// Far more than Word lets a document have; past these the file is not a real document.
constexpr std::size_t kMaxDefinitions = 100'000; // styles, lists and list levels
// Bounds walkChain's fixed array; a longer chain is cut, keeping the style asked for and its 63
// nearest bases.
constexpr std::size_t kMaxChain = 64; // styles a style is based on, one on another
// Levels outside 0..8 are ignored by readList, not stored.
constexpr int kMaxListLevel = 8;

} // namespace

// One count covers styles, list instances and list levels alike, so the 100,001st of any mix
// throws.
void StyleSheet::countDefinition()
{
    if (++m_definitions > kMaxDefinitions)
        throwDamaged(
            "it defines more than " + std::to_string(kMaxDefinitions) + " styles and list levels");
}

void StyleSheet::startElement(
    const XmlName& name, const XmlAttributes& attributes, std::size_t depth)
{
    // The path is entered before any early return and endElement always leaves it, so m_path
    // follows the nesting even through skipped subtrees.
    m_path.enter(std::string(name.local));
    if (m_skip.active())
        return;
    // Revisions hold the formatting before a change; hints repeat what the rest says.
    if (!isWord(name)) {
        m_skip.from(depth);
        return;
    }
    const std::string_view local = name.local;
    if (depth == 1) {
        // The depth-1 element names the section; every deeper element is read under that name
        // until the next section begins.
        m_section = local;
        return;
    }
    const std::string_view section = m_section;
    if (section == "fonts") {
        if (local == "defaultFonts" && depth == 2)
            for (const std::string_view font : {"ascii", "h-ansi"})
                if (const auto value = attributes.find(kWordNs, font); value && !value->empty()) {
                    // Of w:ascii and w:h-ansi, the first with a non-empty value wins, ascii tried
                    // first.
                    m_defaultRun.family = std::string(*value);
                    break;
                }
    } else if (section == "docPr") {
        // Zero, negative or unreadable values keep the default of 720.
        if (local == "defaultTabStop" && depth == 2)
            if (const auto stop = integerAttribute(attributes, "val"); stop && *stop > 0)
                m_defaultTabStop = *stop;
    } else if (section == "lists") {
        readList(name, attributes, depth);
    } else if (section == "styles") {
        if (depth == 2 && local == "style") {
            startStyle(attributes);
        } else if (!m_inStyle) {
            return;
        } else if (local == "tblStylePr") {
            m_skip.from(depth); // the formatting of parts of tables only
        } else if (depth == 3 && local == "basedOn") {
            // Depth 3 means a direct child of w:style; a missing w:val leaves an empty base, which
            // no stored style has, so the chain ends there.
            m_style.basedOn = attributes.find(kWordNs, "val").value_or("");
        } else if (m_path.inside("pPr")) {
            readParagraphProperty(name, attributes, m_style.paragraph);
        } else if (m_path.parentIs("rPr")) {
            readRunProperty(name, attributes, m_style.run);
        }
    }
}

// A list definition's levels, and the lists in use (w:ilfo) that name their definition.
void StyleSheet::readList(const XmlName& name, const XmlAttributes& attributes, std::size_t depth)
{
    const std::string_view local = name.local;
    if (depth == 2 && local == "listDef") {
        // A listDef without listDefId is still opened, under -1, so its levels are read rather
        // than dropped.
        m_listDefinition = integerAttribute(attributes, "listDefId").value_or(-1);
    } else if (depth == 2 && local == "list") {
        countDefinition();
        // A list without ilfo is filed under -1, and a repeated ilfo is reset and read again.
        // std::map never moves its entries, so m_list stays valid as more lists are added.
        m_list = &m_lists[integerAttribute(attributes, "ilfo").value_or(-1)];
        *m_list = -1;
    } else if (depth == 3 && local == "ilst" && m_list) {
        *m_list = integerAttribute(attributes, "val").value_or(-1);
    } else if (depth == 3 && local == "lvl" && m_listDefinition) {
        const std::optional<int> level = integerAttribute(attributes, "ilvl");
        if (level && *level >= 0 && *level <= kMaxListLevel) {
            countDefinition();
            // A repeated level of one definition is reset and read again, so the last one counts.
            m_level = &(m_listLevels[{*m_listDefinition, *level}] = {});
        }
    } else if (!m_level) {
        return;
    } else if (depth == 4 && local == "suff") {
        const std::string_view value = attributes.find(kWordNs, "val").value_or("");
        // Both spellings are accepted; any other value, or none, gives Tab.
        m_level->suffix = value == "space" || value == "Space" ? ListLabel::Suffix::Space
            : value == "nothing" || value == "Nothing"         ? ListLabel::Suffix::Nothing
                                                               : ListLabel::Suffix::Tab;
    } else if (m_path.inside("pPr")) {
        readParagraphProperty(name, attributes, m_level->paragraph);
    } else if (m_path.parentIs("rPr")) {
        readRunProperty(name, attributes, m_level->run);
    }
}

void StyleSheet::startStyle(const XmlAttributes& attributes)
{
    countDefinition();
    m_inStyle = true;
    m_style = {};
    // A style without a styleId is read but dropped in endElement.
    m_styleId = attributes.find(kWordNs, "styleId").value_or("");
    const auto isDefault = attributes.find(kWordNs, "default");
    // Only the first default paragraph style is kept.
    if (isDefault && wml::onOff(isDefault) && attributes.find(kWordNs, "type") == "paragraph"
        && m_defaultParagraphStyle.empty())
        m_defaultParagraphStyle = m_styleId;
}

void StyleSheet::endElement(std::size_t depth)
{
    // Ends inside a skipped subtree change no state here, but the path is still left below.
    if (!m_skip.ends(depth)) {
        const std::string& local = m_path.current();
        if (depth == 2 && local == "style" && m_inStyle) {
            m_inStyle = false;
            if (!m_styleId.empty()) {
                // emplace keeps an existing entry, so of two styles with one id the first stays.
                m_styles.emplace(std::move(m_styleId), std::move(m_style));
                // A style just added may be the base of one already resolved, since basedOn is
                // followed only when asked, so the whole cache is dropped.
                m_resolvedParagraphs.clear();
            }
        } else if (depth == 2) {
            // Closing any other section child, such as a w:listDef or w:list, ends the list state,
            // so a later w:lvl or w:ilst is not taken for the one before.
            m_listDefinition.reset();
            m_list = nullptr;
        } else if (depth == 3 && local == "lvl") {
            m_level = nullptr;
        }
    }
    m_path.leave();
}

template <typename Take> void StyleSheet::walkChain(std::string_view styleId, Take take) const
{
    // The chain from the style up, given base first. It ends where it would loop, and after
    // more links than any real document's.
    std::array<const Style*, kMaxChain> chain{};
    std::size_t length = 0;
    for (auto at = m_styles.find(styleId); at != m_styles.end() && length < kMaxChain;
         at = m_styles.find(at->second.basedOn)) {
        const Style* style = &at->second;
        // Example: A based on B based on A gives the chain A, B; meeting A again stops the walk,
        // and take then sees B and then A.
        if (std::find(chain.begin(), chain.begin() + length, style) != chain.begin() + length)
            break;
        chain[length++] = style;
    }
    // Walked backward, so take gets the farthest base first and the style asked for last.
    while (length > 0)
        take(*chain[--length]);
}

std::optional<bool> StyleSheet::hiddenByStyle(std::string_view styleId) const
{
    std::optional<bool> hidden;
    walkChain(styleId, [&](const Style& style) { take(hidden, style.run.hidden); });
    return hidden;
}

RunProperties StyleSheet::paragraphRun(std::string_view styleId) const
{
    // Unlike characterRun, this starts from the default font.
    RunProperties run = m_defaultRun;
    walkChain(styleId, [&](const Style& style) { run.overlay(style.run); });
    return run;
}

// Each style's chain is laid over once: a document's paragraphs share a few styles.
ParagraphProperties StyleSheet::paragraph(std::string_view styleId) const
{
    if (const auto resolved = m_resolvedParagraphs.find(styleId);
        resolved != m_resolvedParagraphs.end())
        return resolved->second;
    ParagraphProperties paragraph;
    walkChain(styleId, [&](const Style& style) { paragraph.overlay(style.paragraph); });
    // Ids with no stored style are not cached, so the cache holds at most one entry per stored
    // style.
    if (m_styles.find(styleId) != m_styles.end())
        m_resolvedParagraphs.emplace(std::string(styleId), paragraph);
    return paragraph;
}

RunProperties StyleSheet::characterRun(std::string_view styleId) const
{
    RunProperties run;
    walkChain(styleId, [&](const Style& style) { run.overlay(style.run); });
    return run;
}

const ListLevel* StyleSheet::listLevel(int list, int level) const
{
    const auto instance = m_lists.find(list);
    if (instance == m_lists.end())
        return nullptr;
    // A list instance maps to its definition's id, -1 if its w:ilst never came, and the level is
    // looked up under that id.
    const auto found = m_listLevels.find({instance->second, level});
    return found == m_listLevels.end() ? nullptr : &found->second;
}

} // namespace lindenmoor::wordml
