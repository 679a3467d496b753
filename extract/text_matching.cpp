/*
 * Decides whether a search text occurs in a text under the chosen matching. Plain texts are found
 * by a byte search, in lower case on both sides when case is ignored; expressions are found
 * through RegularExpression. Callers get comparable() once per text and give its result to foundIn
 * or find, so one lowering serves any number of searches. Whole words come from look-arounds
 * wrapped around an expression, or from checking the characters on each side of a plain
 * occurrence.
 */
#include "extract/text_matching.h"

#include "common/error.h"
#include "common/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lindenmoor {

namespace {

// The expression matched only where no word character stands on either side of the match.
std::string wholeWordExpression(std::string_view expression)
{
    // Example: "cat" becomes "(?<!\w)(?:cat)(?!\w)"; the group keeps an alternation such as "a|b"
    // inside both bounds.
    return "(?<!\\w)(?:" + std::string(expression) + ")(?!\\w)";
}

} // namespace

bool isWordCharacter(char32_t character) noexcept
{
    // ASCII is decided without ICU: only letters, digits and underscore count.
    if (character < 0x80)
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
            || (character >= '0' && character <= '9') || character == '_';
    const auto c = static_cast<UChar32>(character);
    // Above ASCII: alphabetic characters, marks, decimal digits, connector punctuation and the
    // zero-width non-joiner and joiner.
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC)
        || (U_GET_GC_MASK(c) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0
        || character == 0x200C || character == 0x200D;
}

TextSearch::TextSearch(std::string_view searchText, const TextMatching& matching)
    : m_matching(matching)
{
    if (!matching.regularExpressions) {
        // When case is ignored the text is lowered once here; comparable() must lower every
        // searched text the same way.
        m_text = matching.caseSensitive ? std::string(searchText) : lowerCase(searchText);
        return;
    }
    const ExpressionCase caseRule
        = matching.caseSensitive ? ExpressionCase::Sensitive : ExpressionCase::Ignored;
    // Compiled as written first, so that a fault is told where the user wrote it.
    m_expression.emplace(searchText, caseRule);
    // An invalid expression already threw above with its own position; only a failure of the
    // wrapped form gets the whole-word message.
    if (matching.wholeWords) {
        try {
            m_expression.emplace(wholeWordExpression(searchText), caseRule);
        } catch (const Error&) {
            throw Error("The regular expression \"" + std::string(searchText)
                + "\" cannot be matched as a whole word");
        }
    }
}

std::string_view TextSearch::comparable(std::string_view text, std::string& scratch) const
{
    // An expression handles case through its own flag, so it is given the text unchanged.
    if (m_expression || m_matching.caseSensitive)
        return text;
    lowerCaseInto(scratch, text);
    return scratch;
}

bool TextSearch::foundIn(std::string_view comparableText) const
{
    if (m_expression)
        return m_expression->foundIn(comparableText);
    if (m_text.empty())
        return true;
    return find(comparableText, 0) != std::string_view::npos;
}

std::size_t TextSearch::find(std::string_view comparableText, std::size_t from) const
{
    // Restarting at at + 1 tries overlapping occurrences, so an occurrence that is not a whole
    // word does not hide a later one that is.
    for (std::size_t at = comparableText.find(m_text, from); at != std::string_view::npos;
         at = comparableText.find(m_text, at + 1)) {
        if (!m_matching.wholeWords || standsAlone(comparableText, at))
            return at;
    }
    return std::string_view::npos;
}

bool TextSearch::standsAlone(std::string_view text, std::size_t at) const
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::int32_t>(text.size());
    if (at > 0) {
        auto before = static_cast<std::int32_t>(at);
        UChar32 c = 0;
        // U8_PREV steps back to the start of the character before the occurrence; a negative c,
        // from ill-formed bytes, counts as no word character.
        U8_PREV(bytes, 0, before, c);
        if (c >= 0 && isWordCharacter(static_cast<char32_t>(c)))
            return false;
    }
    // An occurrence that reaches the end of the text has nothing after it to test.
    if (const std::size_t end = at + m_text.size(); end < text.size()) {
        auto after = static_cast<std::int32_t>(end);
        UChar32 c = 0;
        U8_NEXT(bytes, after, size, c);
        if (c >= 0 && isWordCharacter(static_cast<char32_t>(c)))
            return false;
    }
    return true;
}

} // namespace lindenmoor
