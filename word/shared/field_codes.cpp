#include "word/shared/field_codes.h"

#include <optional>

namespace lindenmoor {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The words of a field's code: quoted arguments (a backslash keeping the character after it,
// as Word writes \" and \\ inside them), switches (\l) and bare words, in order.
class FieldWords {
public:
    explicit FieldWords(std::string_view code)
        : m_code(code)
    {
    }

    // The next word, and whether it is a switch; nullopt at the end.
    std::optional<std::pair<std::string, bool>> next()
    {
        while (m_at < m_code.size() && isSpace(m_code[m_at]))
            ++m_at;
        if (m_at >= m_code.size())
            return std::nullopt;
        std::string word;
        if (m_code[m_at] == '"') {
            for (++m_at; m_at < m_code.size() && m_code[m_at] != '"'; ++m_at) {
                if (m_code[m_at] == '\\' && m_at + 1 < m_code.size())
                    ++m_at;
                word += m_code[m_at];
            }
            ++m_at;
            return std::pair{word, false};
        }
        const bool isSwitch = m_code[m_at] == '\\';
        for (; m_at < m_code.size() && !isSpace(m_code[m_at]); ++m_at) {
            // A bare argument, too, writes a backslash twice.
            if (!isSwitch && m_code[m_at] == '\\' && m_at + 1 < m_code.size()
                && m_code[m_at + 1] == '\\')
                ++m_at;
            word += m_code[m_at];
        }
        return std::pair{word, isSwitch};
    }

private:
    std::string_view m_code;
    std::size_t m_at = 0;
};

bool isHyperlink(std::string_view word)
{
    constexpr std::string_view kName = "hyperlink";
    if (word.size() != kName.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != kName[i])
            return false;
    return true;
}

} // namespace

std::string hyperlinkTargetOf(std::string_view code)
{
    FieldWords words(code);
    const auto name = words.next();
    if (!name || name->second || !isHyperlink(name->first))
        return {};
    std::string address;
    std::string place;
    bool addressTaken = false;
    while (const auto word = words.next()) {
        const auto& [text, isSwitch] = *word;
        if (isSwitch) {
            // \l takes the place; \o (a tip) and \t (a frame) take a text; \m and \n none.
            if (text == "\\l" || text == "\\o" || text == "\\t") {
                const auto argument = words.next();
                if (text == "\\l" && argument && !argument->second)
                    place = argument->first;
            }
            continue;
        }
        if (!addressTaken) {
            address = text;
            addressTaken = true;
        }
    }
    if (place.empty())
        return address;
    return address + "#" + place;
}

} // namespace lindenmoor
