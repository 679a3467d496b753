/*
 * Turns the bytes of a plain-text file into UTF-8 by a chain of tests, each tried only when those
 * before it do not decide. The order is a byte-order mark, then the caller's encoding, a UTF-16
 * shape, valid UTF-8, ICU's charset detector, the locale's code page and last windows-1252. The
 * UTF-16 test counts zero bytes on each side of the unit pairs, then checks that the units are
 * text. The detector's answer must pass a confidence floor and a margin over the Western code
 * pages.
 */
#include "word/text/text_encoding.h"

#include "common/encoding.h"
#include "word/shared/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace lindenmoor {

namespace {

// Units are read in the given byte order. A low surrogate must follow a high one and appear
// nowhere else. Control units other than tab, LF, CR and FF reject the text, and so do U+FFFE and
// U+FFFF. A trailing odd byte, or a high surrogate in the last unit, goes unchecked.
bool validUtf16Text(std::string_view bytes, bool bigEndian) noexcept
{
    bool highSurrogate = false;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        const unsigned unit = bigEndian ? first << 8 | second : second << 8 | first;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (highSurrogate != low)
            return false;
        highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        if (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r' && unit != '\f')
            return false;
        if (unit == 0xFFFE || unit == 0xFFFF)
            return false;
    }
    return true;
}

struct DetectorClose {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

// Encodings the detector names that the tests before it have ruled out, or that are not
// what a text file on a desktop is in (IBM420 and IBM424 are mainframe code pages).
bool ruledOut(std::string_view name)
{
    return name.starts_with("UTF-") || name.starts_with("IBM42");
}

bool isWestern(std::string_view name)
{
    return name == "ISO-8859-1" || name == "windows-1252";
}

bool isOtherLatin(std::string_view name)
{
    return name == "ISO-8859-2" || name == "ISO-8859-9" || name == "windows-1250"
        || name == "windows-1254";
}

// Another Latin code page must lead the best Western match by this many points. windows-1250 at 65
// against Western at 30 leads by 35 and is taken; at 55 it leads by only 25, so the guess is
// dropped.
constexpr int32_t kLatinMargin = 30;

// The Windows code page of a language (the part of a locale name before "_").
const char* codePageOfLanguage(std::string_view language)
{
    struct Language {
        std::string_view code;
        const char* codePage;
    };
    static constexpr Language kLanguages[] = {{"ru", "windows-1251"}, {"uk", "windows-1251"},
        {"be", "windows-1251"}, {"bg", "windows-1251"}, {"sr", "windows-1251"},
        {"mk", "windows-1251"}, {"kk", "windows-1251"}, {"pl", "windows-1250"},
        {"cs", "windows-1250"}, {"sk", "windows-1250"}, {"hu", "windows-1250"},
        {"sl", "windows-1250"}, {"hr", "windows-1250"}, {"ro", "windows-1250"},
        {"bs", "windows-1250"}, {"sq", "windows-1250"}, {"el", "windows-1253"},
        {"tr", "windows-1254"}, {"az", "windows-1254"}, {"he", "windows-1255"},
        {"iw", "windows-1255"}, {"ar", "windows-1256"}, {"fa", "windows-1256"},
        {"ur", "windows-1256"}, {"lt", "windows-1257"}, {"lv", "windows-1257"},
        {"et", "windows-1257"}, {"vi", "windows-1258"}, {"th", "windows-874"},
        {"ja", "windows-31j"}, {"ko", "windows-949"}};
    for (const Language& entry : kLanguages)
        if (entry.code == language)
            return entry.codePage;
    return "windows-1252";
}

} // namespace

bool looksLikeUtf16(std::string_view bytes, bool& bigEndian) noexcept
{
    const std::string_view head = bytes.substr(0, 4096);
    std::size_t zerosLow = 0; // at even offsets: the high byte of big-endian units
    std::size_t zerosHigh = 0;
    for (std::size_t at = 0; at + 1 < head.size(); at += 2) {
        zerosLow += head[at] == '\0';
        zerosHigh += head[at + 1] == '\0';
    }
    // Equal counts include text with no zero byte at all, which is never taken as UTF-16. For
    // "A\0B\0", zerosHigh is 2 and zerosLow is 0, so the text is read as little-endian.
    if (zerosLow == zerosHigh || head.size() < 2 || bytes.size() % 2 != 0)
        return false;
    bigEndian = zerosLow > zerosHigh;
    return validUtf16Text(head, bigEndian);
}

std::string detectedTextEncoding(std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return {};
    const std::string_view sample = bytes.substr(0, 64 * 1024);
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return {};
    // Holds the best confidence of any Western match, or 0 when there is none, for the margin test
    // below.
    int32_t western = 0;
    for (int32_t i = 0; i < count; ++i)
        if (isWestern(ucsdet_getName(matches[i], &status)))
            western = std::max(western, ucsdet_getConfidence(matches[i], &status));
    // ICU lists matches by falling confidence, so the first one under the floor ends the search.
    // UTF and mainframe names are skipped, and the first other name decides, even when the margin
    // then rejects it.
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status) || confidence < kDetectionFloor)
            return {};
        if (ruledOut(name))
            continue;
        // Short Western text often scores as Romanian, say: another Latin code page has to
        // be far surer than the Western one.
        if (isOtherLatin(name) && confidence - western < kLatinMargin)
            return {};
        return name;
    }
    return {};
}

std::string localeCodePage()
{
    // The first variable set to something non-empty decides. Later ones are read only when the
    // earlier ones are unset or empty.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const std::string_view locale = value;
        const std::size_t dot = locale.find('.');
        if (dot != std::string_view::npos) {
            // The encoding runs from the dot to '@' or the end, so "ru_RU.KOI8-R@x" gives
            // "KOI8-R". With no '@', the huge length computed from npos makes substr stop at the
            // end.
            const std::string encoding(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
            // UTF-8, in any spelling ucnv_compareNames treats as equal, names no 8-bit code page.
            // It falls back on the language, as unknown names do.
            if (ucnv_compareNames(encoding.c_str(), "UTF-8") != 0 && isKnownTextEncoding(encoding))
                return encoding;
        }
        // In "zh_TW.UTF-8", language is "zh" and region is "_TW", which gives windows-950.
        const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
        const std::string_view region
            = locale.substr(language.size(), locale.find_first_of(".@") - language.size());
        if (language == "zh")
            return region == "_TW" || region == "_HK" || region == "_MO" ? "windows-950"
                                                                         : "GB18030";
        return codePageOfLanguage(language);
    }
    return "windows-1252";
}

bool isKnownTextEncoding(std::string_view name)
{
    if (name.empty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(std::string(name).c_str(), &status);
    if (converter)
        ucnv_close(converter);
    // A converter that opens with at most a warning status makes the name known; it is closed
    // again at once.
    return U_SUCCESS(status) && converter;
}

std::string decodedPlainText(std::string_view bytes, std::string_view encoding)
{
    // A byte-order mark outweighs the encoding named and is stripped. UTF-8 after the mark is
    // kept, with invalid sequences replaced.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return withReplacementCharacters(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf16ToUtf8(bytes.substr(2), true);
    if (!encoding.empty())
        if (auto decoded = decodeCharset(bytes, encoding))
            return std::move(*decoded);
    bool bigEndian = false;
    if (looksLikeUtf16(bytes, bigEndian))
        return utf16ToUtf8(bytes, bigEndian);
    if (isValidUtf8(bytes))
        return std::string(bytes);
    // Tries the detector's guess, then the locale's, passing over each when it is empty or cannot
    // be decoded; windows-1252 is left last.
    for (const std::string& guess : {detectedTextEncoding(bytes), localeCodePage()})
        if (!guess.empty())
            if (auto decoded = decodeCharset(bytes, guess))
                return std::move(*decoded);
    return windows1252ToUtf8(bytes);
}

} // namespace lindenmoor
