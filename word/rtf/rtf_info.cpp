#include "word/rtf/rtf_info.h"

#include "common/encoding.h"
#include "word/shared/code_page.h"
#include "word/shared/read_errors.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

namespace {

// Bound on open groups; a deeper file is reported as damaged instead of growing m_groups further.
constexpr std::size_t kMaxDepth = 1024;
// Per property, counting undecoded bytes and decoded text together; anything beyond it is dropped
// without an error.
constexpr std::size_t kMaxPropertyBytes = 64 << 10;
// A control word is cut at 32 letters, and letters past that are read as text.
constexpr std::size_t kMaxWordLength = 32;

struct TextDestination {
    std::string_view word;
    DocumentProperty property;
};
// Words that, as the first word of a group inside the information group, make that group's text
// the property.
constexpr TextDestination kTexts[] = {
    {"title", DocumentProperty::Title},
    {"subject", DocumentProperty::Subject},
    {"author", DocumentProperty::Author},
    {"operator", DocumentProperty::LastSavedBy},
    {"company", DocumentProperty::Company},
    {"manager", DocumentProperty::Manager},
    {"category", DocumentProperty::Category},
    {"keywords", DocumentProperty::Keywords},
    {"doccomm", DocumentProperty::Comments},
};

struct CountWord {
    std::string_view word;
    DocumentProperty property;
};
// Words whose numeric parameter sets a count, taken in any group of the information group that is
// not passed over.
constexpr CountWord kCounts[] = {
    {"version", DocumentProperty::Revision},
    {"nofpages", DocumentProperty::Pages},
    {"nofwords", DocumentProperty::Words},
    {"nofchars", DocumentProperty::Characters},
};

// Fields of a \creatim or \revtim group; any the group omits stays 0.
struct Time {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// What a group inside the information group collects.
struct Group {
    std::optional<DocumentProperty> property; // its text, for a text destination
    std::optional<DocumentProperty> time; // its \yr \mo ..., for \creatim and \revtim
    bool collects = false; // within a text destination: its text is the property's
    bool skipped = false; // a group of no property: passed over
    int unicodeSkip = 1; // \uc
};

// Reads the document's tokens up to the end of its information group.
class InfoReader {
public:
    explicit InfoReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    DocumentProperties read()
    {
        // The root group stands for text outside every brace; close() never pops it, so group()
        // always has a group to return.
        m_groups.push_back({});
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at++];
            if (c == '{') {
                open();
            } else if (c == '}') {
                if (close())
                    return std::move(m_properties);
            } else if (c == '\\') {
                controlWord();
            } else if (c != '\r' && c != '\n') {
                byte(static_cast<unsigned char>(c));
            }
        }
        // Only a file cut off inside {\info} is reported as damaged; a file with no information
        // group returns what was gathered, which is nothing.
        if (m_infoDepth != 0)
            throwDamaged("the file ends inside its information group");
        return std::move(m_properties);
    }

private:
    Group& group() { return m_groups.back(); }
    const Group& group() const { return m_groups.back(); }
    // True from the \info group down through every group nested in it.
    bool inInfo() const { return m_infoDepth != 0 && m_groups.size() >= m_infoDepth; }

    void open()
    {
        if (m_groups.size() >= kMaxDepth)
            throwDamaged("its groups are nested too deeply");
        Group inner;
        // Property and time are not inherited, so {\title A{\b B}} keeps "AB" in m_text until the
        // outer group closes and stores it as the title.
        inner.unicodeSkip = group().unicodeSkip;
        inner.skipped = group().skipped;
        inner.collects = group().collects;
        m_groups.push_back(inner);
        // Lets the first control word after '{' know that it names the group, as \info and
        // destination words must.
        m_groupStart = true;
    }

    // Whether the information group has just ended.
    bool close()
    {
        // Pending bytes are decoded before the group goes, so its text is complete when stored.
        flush();
        // A '}' with no matching '{' leaves the root group in place.
        if (m_groups.size() <= 1)
            return false; // unbalanced: a reader of the text reports it
        const Group closed = m_groups.back();
        m_groups.pop_back();
        // A passed-over property group stores nothing; the next destination clears m_text at its
        // start.
        if (closed.property && !closed.skipped) {
            m_properties.set(*closed.property, m_text);
            m_text.clear();
        }
        if (closed.time && !closed.skipped)
            m_properties.setDate(*closed.time, m_time.year, m_time.month, m_time.day, m_time.hour,
                m_time.minute, m_time.second, false);
        // Falling below the depth recorded for \info means the group that just closed was \info
        // itself.
        const bool infoEnded = m_infoDepth != 0 && m_groups.size() < m_infoDepth;
        m_groupStart = false;
        return infoEnded;
    }

    void controlWord()
    {
        // A backslash as the last byte is ignored.
        if (m_at >= m_bytes.size())
            return;
        const char first = m_bytes[m_at];
        if (!isLetter(first)) {
            controlSymbol(first);
            return;
        }
        const std::size_t start = m_at;
        // For "\yr2024 " the letters give "yr", the digits give 2024 as the parameter, and the one
        // space after them is consumed as the delimiter.
        while (m_at < m_bytes.size() && isLetter(m_bytes[m_at]) && m_at - start < kMaxWordLength)
            ++m_at;
        const std::string_view word = m_bytes.substr(start, m_at - start);
        std::optional<int> parameter;
        const std::size_t digits = m_at;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '-')
            ++m_at;
        // At most 11 characters, counting the minus, are read, enough for any int; a value
        // from_chars rejects as out of range, or a lone '-', gives no parameter though its
        // characters are consumed.
        while (m_at < m_bytes.size() && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '9'
            && m_at - digits < 11)
            ++m_at;
        if (m_at > digits) {
            int value = 0;
            if (std::from_chars(m_bytes.data() + digits, m_bytes.data() + m_at, value).ec
                == std::errc())
                parameter = value;
        }
        if (m_at < m_bytes.size() && m_bytes[m_at] == ' ')
            ++m_at;
        // Only the first control word after '{' sees this true; \* leaves the flag set for the
        // word after it.
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        act(word, parameter, groupStart);
    }

    void act(std::string_view word, std::optional<int> parameter, bool groupStart)
    {
        if (word == "bin") {
            // Binary data: its bytes are no tokens.
            const auto size = static_cast<std::size_t>(std::max(parameter.value_or(0), 0));
            m_at += std::min(size, m_bytes.size() - m_at);
            return;
        }
        // The code page counts only before the information group and before any text is decoded,
        // since the decoder is made once with the page in force at its first use.
        if (word == "ansicpg" && parameter && m_infoDepth == 0 && !m_decoder)
            m_codePage = *parameter;
        if (word == "uc" && parameter) {
            group().unicodeSkip = std::max(*parameter, 0);
            return;
        }
        if (word == "u" && parameter) {
            unicode(*parameter);
            return;
        }
        // m_infoDepth records the group-stack size at {\info}, and only the first such group is
        // read.
        if (word == "info" && groupStart && m_infoDepth == 0) {
            m_infoDepth = m_groups.size();
            return;
        }
        // Words outside the information group, or in a passed-over group, have no further effect.
        if (!inInfo() || group().skipped)
            return;
        // Destination words count only as the first word of a group nested in {\info}, not of
        // {\info} itself.
        if (groupStart && m_groups.size() > m_infoDepth) {
            for (const TextDestination& text : kTexts)
                if (word == text.word) {
                    group().property = text.property;
                    group().collects = true;
                    m_text.clear();
                    return;
                }
            if (word == "creatim" || word == "revtim") {
                group().time
                    = word == "creatim" ? DocumentProperty::Created : DocumentProperty::Modified;
                m_time = {};
                return;
            }
        }
        // Inside a time group every word with a parameter ends here, so count words within it are
        // not read.
        if (group().time && parameter) {
            if (word == "yr")
                m_time.year = *parameter;
            else if (word == "mo")
                m_time.month = *parameter;
            else if (word == "dy")
                m_time.day = *parameter;
            else if (word == "hr")
                m_time.hour = *parameter;
            else if (word == "min")
                m_time.minute = *parameter;
            else if (word == "sec")
                m_time.second = *parameter;
            return;
        }
        for (const CountWord& count : kCounts)
            if (word == count.word && parameter) {
                m_properties.setCount(count.property, *parameter);
                return;
            }
        // A group of something else inside the information group: passed over.
        if (groupStart && m_groups.size() > m_infoDepth && !group().collects)
            group().skipped = true;
    }

    void controlSymbol(char symbol)
    {
        ++m_at;
        // \'hh gives one code-page byte, so \'e9 gives 0xE9; the byte counts only if both
        // characters are hex digits, and two characters are consumed either way.
        if (symbol == '\'') {
            if (m_at + 2 > m_bytes.size())
                return;
            unsigned value = 0;
            if (std::from_chars(m_bytes.data() + m_at, m_bytes.data() + m_at + 2, value, 16).ptr
                == m_bytes.data() + m_at + 2)
                byte(static_cast<unsigned char>(value));
            m_at += 2;
            return;
        }
        // This branch returns before m_groupStart is cleared, so the word after \* still counts as
        // starting its group.
        if (symbol == '*') {
            // An optional destination: within a property's text (a bookmark) it is none of
            // it; in the information group itself, known by the word after it
            // ({\*\company} as {\company}).
            if (collecting())
                group().skipped = true;
            return;
        }
        // \~ and \_ give the no-break space and no-break hyphen, and \\, \{ and \} give literal
        // bytes; any other symbol is dropped.
        if (symbol == '~')
            appendCharacter(0xA0);
        else if (symbol == '\\' || symbol == '{' || symbol == '}')
            byte(static_cast<unsigned char>(symbol));
        else if (symbol == '_')
            appendCharacter(0x2011);
        m_groupStart = false;
    }

    void byte(unsigned char c)
    {
        // Text right after '{' means the group has no destination word.
        m_groupStart = false;
        if (m_skipAfterUnicode > 0) {
            --m_skipAfterUnicode;
            return;
        }
        if (collecting() && m_pending.size() + m_text.size() < kMaxPropertyBytes)
            m_pending.push_back(static_cast<char>(c));
    }

    void unicode(int value)
    {
        // The fallback count is set even when not collecting, so fallback bytes are skipped
        // everywhere.
        m_skipAfterUnicode = group().unicodeSkip;
        if (!collecting())
            return;
        flush();
        const auto unit = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            m_highSurrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF && m_highSurrogate) {
            appendCharacter(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            m_highSurrogate = 0;
            return;
        }
        // A low surrogate with no high one before it becomes U+FFFD.
        appendCharacter(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }

    void appendCharacter(char32_t c)
    {
        // The limit is checked before appending, so one character's UTF-8 bytes may pass it
        // slightly.
        if (!collecting() || m_text.size() >= kMaxPropertyBytes)
            return;
        // Bytes that came before this character are decoded first, to keep their order.
        flush();
        appendUtf8(m_text, c);
    }

    bool collecting() const { return inInfo() && group().collects && !group().skipped; }

    void flush()
    {
        if (m_pending.empty())
            return;
        // Made at the first decode with the code page known then, and kept for the rest of the
        // file.
        if (!m_decoder)
            m_decoder = std::make_unique<CodePageDecoder>(m_codePage);
        m_decoder->appendDecoded(m_pending, m_text);
        m_pending.clear();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    std::string_view m_bytes;
    std::size_t m_at = 0;
    std::vector<Group> m_groups;
    bool m_groupStart = false;
    std::size_t m_infoDepth = 0; // the group depth of {\info}, 0 before it
    // Used when no \ansicpg comes before the first text is decoded.
    int m_codePage = 1252;
    std::unique_ptr<CodePageDecoder> m_decoder;
    std::string m_pending; // bytes in the code page, not yet decoded
    // Decoded text of the current text destination, shared by its nested groups until the
    // destination closes.
    std::string m_text;
    char32_t m_highSurrogate = 0;
    int m_skipAfterUnicode = 0;
    Time m_time;
    DocumentProperties m_properties;
};

} // namespace

DocumentProperties readRtfProperties(std::string_view bytes)
{
    return InfoReader(bytes).read();
}

} // namespace lindenmoor
