/*
 * Moves text between UTF-8 and the 8-bit encoding the user's locale names, using ICU converters
 * with UTF-16 in between. The name is taken from LC_ALL, LC_CTYPE or LANG. An empty name, or one
 * ICU matches to UTF-8, needs no converter. LocaleEncoder opens its converter once and owns it
 * until destruction; without one, append checks and copies the UTF-8 itself. fromEncoding opens
 * and closes a converter on each call and returns the text unchanged whenever ICU cannot open it
 * or convert.
 */
#include "common/locale_encoding.h"

#include "common/encoding.h"
#include "common/error.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lindenmoor {

namespace {

bool isUtf8(std::string_view name)
{
    // ucnv_compareNames ignores case and punctuation, so "utf8" matches too, and an empty name
    // also counts as UTF-8.
    return name.empty() || ucnv_compareNames(std::string(name).c_str(), "UTF-8") == 0;
}

// The text encoding the user's locale names ("de_DE.ISO-8859-15" gives ISO-8859-15). The C
// and POSIX locales, and a locale that names none, mean UTF-8, as they do on systems today.
std::string localeEncodingName()
{
    // Only the first variable that is set and not empty is used, so LC_ALL=C returns empty even
    // when LANG names an encoding. "en_GB.UTF-8@euro" gives "UTF-8".
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string_view locale = value;
        const std::size_t dot = locale.find('.');
        if (dot == std::string_view::npos)
            return {};
        locale.remove_prefix(dot + 1);
        return std::string(locale.substr(0, locale.find('@')));
    }
    return {};
}

} // namespace

LocaleEncoder::LocaleEncoder()
    : LocaleEncoder(localeEncodingName())
{
}

LocaleEncoder::LocaleEncoder(std::string_view encodingName)
{
    if (isUtf8(encodingName))
        return;
    UErrorCode status = U_ZERO_ERROR;
    m_converter = ucnv_open(std::string(encodingName).c_str(), &status);
    if (U_FAILURE(status)) {
        m_converter = nullptr; // an encoding ICU does not know: UTF-8 is the safe choice
        return;
    }
    status = U_ZERO_ERROR;
    // Characters the encoding cannot hold are written as this substitute.
    ucnv_setSubstChars(m_converter, "?", 1, &status);
}

LocaleEncoder::~LocaleEncoder()
{
    if (m_converter)
        ucnv_close(m_converter);
}

void LocaleEncoder::append(std::string_view utf8, std::string& out)
{
    if (!m_converter) {
        // Pass valid UTF-8 through in one piece; replace what is not. Runs of ASCII, most of
        // any text, are stepped over several bytes at a time.
        const char* const data = utf8.data();
        const std::size_t size = utf8.size();
        // start marks the first byte not yet copied, and valid stretches are appended only when a
        // bad sequence or the end is reached. For 'a', 0xFF, 'b', the bad byte makes "a?" and
        // moves start to 2, and the end appends "b".
        std::size_t start = 0;
        std::size_t i = 0;
        while (i < size) {
            i = asciiRunEnd(utf8, i);
            if (i == size)
                break;
            const std::size_t at = i;
            UChar32 c = 0;
            U8_NEXT(data, i, size, c);
            if (c < 0) {
                out.append(data + start, at - start).push_back('?');
                start = i;
            }
        }
        out.append(data + start, size - start);
        return;
    }
    std::u16string wide;
    wide.reserve(utf8.size());
    // The text is decoded to UTF-16 for ICU, with bad sequences already turned into '?' and code
    // points above U+FFFF written as surrogate pairs.
    for (std::size_t i = 0; i < utf8.size();) {
        UChar32 c = 0;
        U8_NEXT(utf8.data(), i, utf8.size(), c);
        if (c < 0)
            c = '?';
        if (c > 0xFFFF) {
            wide.push_back(static_cast<char16_t>(U16_LEAD(c)));
            wide.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        } else {
            wide.push_back(static_cast<char16_t>(c));
        }
    }
    // The buffer allows four bytes per UTF-16 unit plus a little. Any failure status from ICU
    // throws instead of appending part of the text.
    std::vector<char> encoded(wide.size() * 4 + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length
        = ucnv_fromUChars(m_converter, encoded.data(), static_cast<int32_t>(encoded.size()),
            wide.data(), static_cast<int32_t>(wide.size()), &status);
    if (U_FAILURE(status))
        throw Error("The results cannot be written in this system's text encoding");
    out.append(encoded.data(), static_cast<std::size_t>(length));
}

std::string fromEncoding(std::string_view text, std::string_view encodingName)
{
    if (isUtf8(encodingName) || text.empty())
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(encodingName).c_str(), &status);
    if (U_FAILURE(status))
        return std::string(text);
    // The buffer allows two UTF-16 units per input byte plus a little.
    std::u16string wide(text.size() * 2 + 8, u'\0');
    const int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()),
        text.data(), static_cast<int32_t>(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return std::string(text);
    std::string utf8;
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U16_NEXT joins surrogate pairs. A lone surrogate reaches appendUtf8 as it is and becomes
        // U+FFFD there.
        U16_NEXT(wide.data(), i, length, c);
        appendUtf8(utf8, static_cast<char32_t>(c));
    }
    return utf8;
}

std::string fromLocaleEncoding(std::string_view text)
{
    return fromEncoding(text, localeEncodingName());
}

} // namespace lindenmoor
