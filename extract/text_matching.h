#pragma once

#include "extract/regular_expression.h"

#include <optional>
#include <string>
#include <string_view>

namespace lindenmoor {

// How search texts are compared with the texts searched. By default a search text is plain
// text, found anywhere, with case ignored.
struct TextMatching {
    bool regularExpressions = false; // search texts are regular expressions (ICU syntax)
    bool caseSensitive = false; // letters compared as written
    bool wholeWords = false; // a match has no word character right before or after it
    bool operator==(const TextMatching&) const = default;
};

// Whether a character is one of a word's: a letter, a mark, a decimal digit or a connector
// such as "_", as a regular expression's \w takes it.
bool isWordCharacter(char32_t character) noexcept;

// One search text, ready to be looked for in many texts: lower-cased once when case is
// ignored, compiled once when it is an expression. Use one on one thread at a time.
class TextSearch {
public:
    // Throws Error naming what is wrong when the text is an expression that is not valid.
    TextSearch(std::string_view searchText, const TextMatching& matching);

    // The form of text that found() and find() look in: the text itself, or its lower case
    // (written into scratch) when a plain search ignores case. Searches of one matching take
    // the same form, so it is made once for all of them.
    std::string_view comparable(std::string_view text, std::string& scratch) const;

    // Whether the search text occurs in the comparable form of a text. An empty plain search
    // text occurs in every text.
    bool foundIn(std::string_view comparableText) const;

    // Plain search texts only: where the next occurrence at or after from starts in the
    // comparable form of a text (one standing as a word of its own when whole words are
    // asked for); npos when there is none.
    std::size_t find(std::string_view comparableText, std::size_t from) const;
    // The length of an occurrence that find() gives.
    std::size_t size() const noexcept { return m_text.size(); }

private:
    bool standsAlone(std::string_view text, std::size_t at) const;

    TextMatching m_matching;
    std::string m_text; // a plain search text, lower-cased when case is ignored
    std::optional<RegularExpression> m_expression;
};

// Whether a search text occurs in text, as TextSearch finds it; scratch is reusable space.
inline bool contains(const TextSearch& search, std::string_view text, std::string& scratch)
{
    return search.foundIn(search.comparable(text, scratch));
}

} // namespace lindenmoor
