/*
 * Compiles path glob patterns into tokens and matches relative paths against them by tracking
 * every token reachable so far, with no backtracking. A pattern holding a "/" other than a
 * trailing one is anchored and matched against the whole path. Any other pattern restarts at each
 * "/", so it is tried on each component. A trailing "/" limits a pattern to folders. PathGlobs
 * joins the two lists: an exclude that matches a path, or any folder above it, rejects the path. A
 * file is taken when there are no includes or one of them matches.
 */
#include "documents/path_globs.h"

#include "common/error.h"

#include <algorithm>
#include <string>

namespace lindenmoor {

namespace {

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

// Stands for a byte that starts no UTF-8 character: outside Unicode, so that it equals no
// character a valid sequence decodes to, only the same byte in a pattern.
constexpr char32_t kStrayByte = 0x80000000;

// The character that starts at byte at of text; length is set to its length in bytes.
char32_t characterAt(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes 0x80 to 0xC1 and 0xF5 upward start no valid sequence; length 0 marks them invalid
    // below.
    length = lead < 0x80 ? 1
        : lead < 0xC2    ? 0
        : lead < 0xE0    ? 2
        : lead < 0xF0    ? 3
        : lead < 0xF5    ? 4
                         : 0;
    if (length == 1)
        return lead;
    bool valid = length != 0 && length <= text.size() - at;
    // 0x7F >> length keeps the lead's payload bits: 5 for a two-byte lead, 4 for three, 3 for
    // four. So 0xC3 0xA9 gives 0x03 << 6 | 0x29 = 0xE9.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        valid = (next & 0xC0) == 0x80;
        value = value << 6 | (next & 0x3F);
    }
    if (valid)
        return value;
    length = 1;
    // A stray byte is one byte long and keeps its value in the low bits, so it equals only the
    // same stray byte in a pattern.
    return kStrayByte | lead;
}

Error patternError(std::string_view pattern, const char* problem)
{
    return Error("pattern \"" + std::string(pattern) + "\" " + problem);
}

// Reads the class whose "[" is at pattern[at] into negated and ranges; returns where the
// pattern goes on after its "]".
std::size_t readClass(std::string_view pattern, std::size_t at, bool& negated, Ranges& ranges)
{
    std::size_t i = at + 1;
    negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated)
        ++i;
    // first marks where members begin, so a "]" there is a member: "[]a]" holds "]" and "a".
    const std::size_t first = i;
    const auto member = [&] {
        // A backslash makes the next character a member, so "\]" or "\-" can be listed; a final
        // backslash is itself.
        if (pattern[i] == '\\' && i + 1 < pattern.size())
            ++i;
        std::size_t length = 0;
        const char32_t character = characterAt(pattern, i, length);
        i += length;
        return character;
    };
    while (i < pattern.size()) {
        if (pattern[i] == ']' && i != first)
            return i + 1;
        const char32_t low = member();
        char32_t high = low;
        // A "-" just before the "]" is itself.
        if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
            ++i;
            high = member();
            // Ranges compare decoded values: "a-z" runs from 97 to 122, and "z-a" throws.
            if (high < low)
                throw patternError(pattern, "has a range backwards");
        }
        ranges.emplace_back(low, high);
    }
    // The pattern ended before a closing "]".
    throw patternError(pattern, "has a \"[\" that is not closed");
}

} // namespace

// Runs the tokens over a text a character at a time, keeping every token the text so far may
// have reached instead of trying one way and backtracking: each character costs at most one
// look at each token.
class PathGlob::Matcher {
public:
    // m_reached[i] says token i is the next to match; the extra last slot means every token has
    // matched, which is what matched() reads.
    explicit Matcher(const std::vector<Token>& tokens)
        : m_tokens(tokens)
        , m_reached(tokens.size() + 1)
        , m_next(tokens.size() + 1)
    {
        restart();
    }

    void restart()
    {
        std::fill(m_reached.begin(), m_reached.end(), false);
        m_reached[0] = true;
        followEmpty(m_reached);
        m_stuck = false;
    }

    void step(char32_t character)
    {
        std::fill(m_next.begin(), m_next.end(), false);
        // "?", classes and "*" never take a "/"; only Across and a literal "/" do.
        const bool inComponent = character != '/';
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            if (!m_reached[i])
                continue;
            const Token& token = m_tokens[i];
            switch (token.kind) {
            case Token::Kind::Character:
                if (character == token.value)
                    m_next[i + 1] = true;
                break;
            case Token::Kind::AnyCharacter:
                if (inComponent)
                    m_next[i + 1] = true;
                break;
            case Token::Kind::Class:
                if (inComponent && inClass(token, character))
                    m_next[i + 1] = true;
                break;
            case Token::Kind::WithinComponent:
                // WithinComponent stays on itself to take any number of characters; moving past it
                // happens in followEmpty.
                if (inComponent)
                    m_next[i] = true;
                break;
            case Token::Kind::Across:
                m_next[i] = true;
                break;
            case Token::Kind::FoldersOrNone:
                break;
            }
        }
        followEmpty(m_next);
        m_reached.swap(m_next);
        // With no token reached, no later character can reach one, so the caller may stop early.
        m_stuck = std::find(m_reached.begin(), m_reached.end(), true) == m_reached.end();
    }

    bool matched() const { return m_reached.back(); }
    // No more text can make a match.
    bool stuck() const { return m_stuck; }

private:
    static bool inClass(const Token& token, char32_t character)
    {
        const bool listed
            = std::any_of(token.ranges.begin(), token.ranges.end(), [&](const auto& range) {
                  return range.first <= character && character <= range.second;
              });
        // A negated class takes exactly the characters outside its ranges.
        return listed != token.negated;
    }

    // Adds the tokens reached by matching nothing. Every such step leads forward, so one pass
    // in order finds them all.
    void followEmpty(std::vector<bool>& reached) const
    {
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            if (!reached[i])
                continue;
            switch (m_tokens[i].kind) {
            case Token::Kind::WithinComponent:
            case Token::Kind::Across:
                reached[i + 1] = true;
                break;
            case Token::Kind::FoldersOrNone:
                reached[i + 1] = true;
                reached[i + 3] = true;
                break;
            default:
                break;
            }
        }
    }

    const std::vector<Token>& m_tokens;
    std::vector<bool> m_reached;
    std::vector<bool> m_next;
    bool m_stuck = false;
};

PathGlob::PathGlob(std::string_view pattern)
{
    std::string_view rest = pattern;
    // The anchoring test runs before a leading "/" is dropped, so "/a" is anchored and "a" is not.
    m_foldersOnly = rest.ends_with('/');
    while (rest.ends_with('/'))
        rest.remove_suffix(1);
    m_anchored = rest.find('/') != std::string_view::npos;
    if (rest.starts_with('/'))
        rest.remove_prefix(1);
    // A pattern of only slashes leaves nothing and throws.
    if (rest.empty())
        throw patternError(pattern, "is empty");

    using Kind = Token::Kind;
    for (std::size_t i = 0; i < rest.size();) {
        if (rest[i] == '*') {
            const std::size_t end = std::min(rest.find_first_not_of('*', i), rest.size());
            // "**" crosses folders only as a whole component; "a**" and "***" become a single
            // within-component star.
            const bool wholeComponent = end - i == 2 && (i == 0 || rest[i - 1] == '/')
                && (end == rest.size() || rest[end] == '/');
            if (wholeComponent && end < rest.size()) {
                m_tokens.push_back({Kind::FoldersOrNone});
                m_tokens.push_back({Kind::Across});
                m_tokens.push_back({Kind::Character, '/'});
                i = end + 1;
                continue;
            }
            // "**" as the last component becomes Across, matching the rest of the path, "/"
            // included.
            if (wholeComponent)
                m_tokens.push_back({Kind::Across});
            else if (m_tokens.empty() || m_tokens.back().kind != Kind::WithinComponent)
                m_tokens.push_back({Kind::WithinComponent});
            i = end;
        } else if (rest[i] == '?') {
            m_tokens.push_back({Kind::AnyCharacter});
            ++i;
        } else if (rest[i] == '[') {
            Token token{Kind::Class};
            i = readClass(rest, i, token.negated, token.ranges);
            m_tokens.push_back(std::move(token));
        } else {
            // A backslash makes the next character literal, so "\*" matches a star.
            if (rest[i] == '\\' && ++i == rest.size())
                throw patternError(pattern, "ends in a \"\\\" that escapes nothing");
            std::size_t length = 0;
            m_tokens.push_back({Kind::Character, characterAt(rest, i, length)});
            i += length;
        }
    }
}

bool PathGlob::matches(std::string_view path, bool isFolder, bool orAbove) const
{
    Matcher matcher(m_tokens);
    for (std::size_t i = 0; i < path.size();) {
        std::size_t length = 0;
        const char32_t character = characterAt(path, i, length);
        if (character == '/') {
            // With orAbove, a match at a "/" means a folder above the path matched, which settles
            // it.
            if (orAbove && matcher.matched())
                return true;
            if (!m_anchored) {
                // Each component in turn, the last one the file's or folder's own name.
                matcher.restart();
                ++i;
                continue;
            }
        }
        matcher.step(character);
        i += length;
        if (matcher.stuck()) {
            // An anchored pattern that is stuck cannot match. An unanchored one skips to the next
            // "/", where it restarts on the next component.
            if (m_anchored)
                return false;
            i = path.find('/', i);
            if (i == std::string_view::npos)
                return false;
        }
    }
    // A folders-only pattern accepts its last component only when the path is a folder.
    return (isFolder || !m_foldersOnly) && matcher.matched();
}

void PathGlobs::include(std::string_view pattern)
{
    m_includes.emplace_back(pattern);
}

void PathGlobs::exclude(std::string_view pattern)
{
    m_excludes.emplace_back(pattern);
}

bool PathGlobs::takesFile(std::string_view relativePath) const
{
    // Each exclude also tests the folders above the file: "build" drops "build/a.doc" at the first
    // "/".
    for (const PathGlob& glob : m_excludes)
        if (glob.matches(relativePath, false, true))
            return false;
    return m_includes.empty()
        || std::any_of(m_includes.begin(), m_includes.end(), [&](const PathGlob& glob) {
               // Only folders-only includes reach down into folders. "docs/" takes "docs/a.doc",
               // while "docs" needs the file's own name to match.
               return glob.matches(relativePath, false, glob.foldersOnly());
           });
}

bool PathGlobs::entersFolder(std::string_view relativePath) const
{
    // Folders are cut only by excludes; includes are left to the files, since a folder matching no
    // include may still hold files that do.
    return std::none_of(m_excludes.begin(), m_excludes.end(),
        [&](const PathGlob& glob) { return glob.matches(relativePath, true, true); });
}

} // namespace lindenmoor
