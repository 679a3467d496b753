/*
 * Maps font character-set numbers to Windows code pages and decodes 8-bit text in them to UTF-8
 * through ICU converters. It falls back to the Windows-1252 table when a page has no converter
 * name here, ICU cannot open it, or conversion fails. CodePageDecoder holds one converter for one
 * page. CodePageCharacters builds on it, once, a 256-entry table of single-byte characters and
 * lead-byte flags, then decodes double-byte pairs on demand. decodeCharset is separate: it opens a
 * converter per call from a header's charset name and gives nullopt instead of falling back.
 */
#include "word/shared/code_page.h"

#include "common/encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <strings.h>

#include <vector>

namespace lindenmoor {

namespace {

// Only the pages listed here get an ICU converter; any other number, 1252 included, gives nullptr
// and is decoded by the Windows-1252 table.
const char* converterName(int codePage)
{
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "windows-31j";
    case 936:
        return "windows-936";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    case 10001:
        return "Shift_JIS";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 10081:
        return "x-mac-turkish";
    case 437:
        return "ibm-437";
    case 850:
        return "ibm-850";
    default:
        return nullptr;
    }
}

} // namespace

int codePageOfCharset(int charset)
{
    // Unlisted numbers give 0. Example: charset 128 gives 932, which converterName opens as
    // "windows-31j" and CodePageCharacters treats as double-byte.
    switch (charset) {
    case 0: // ANSI: Western, whatever the document's code page
        return 1252;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255: // OEM
        return 850;
    default:
        return 0;
    }
}

CodePageDecoder::CodePageDecoder(int codePage)
    : m_codePage(codePage)
{
    // A failed open leaves the converter null, so appendDecoded falls back to the 1252 table
    // rather than failing.
    if (const char* name = converterName(codePage)) {
        UErrorCode status = U_ZERO_ERROR;
        m_converter = ucnv_open(name, &status);
        if (U_FAILURE(status))
            m_converter = nullptr;
    }
}

CodePageDecoder::~CodePageDecoder()
{
    if (m_converter)
        ucnv_close(m_converter);
}

namespace {

// Decodes bytes through an ICU converter and appends them as UTF-8; false when the converter
// fails on them.
bool appendConverted(UConverter* converter, std::string_view bytes, std::string& out)
{
    // No character set here turns one byte into more than one UTF-16 unit.
    std::vector<UChar> units(bytes.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    // One decoder's converter is reused by every call, so state left by an earlier call, such as a
    // half-read double-byte pair, is cleared first.
    ucnv_reset(converter);
    const int32_t length
        = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
            static_cast<int32_t>(bytes.size()), &status);
    // Warnings pass; only an ICU error sends the caller to its fallback.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return false;
    for (int32_t i = 0; i < length; ++i) {
        char32_t unit = units[static_cast<std::size_t>(i)];
        // Surrogate pairs are joined into one code point before encoding: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate with no low one after it is passed on
        // alone.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length) {
            const char32_t low = units[static_cast<std::size_t>(i + 1)];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendUtf8(out, unit);
    }
    return true;
}

void replaceUndefined(const void*, UConverterToUnicodeArgs* arguments, const char*, int32_t,
    UConverterCallbackReason reason, UErrorCode* status)
{
    // For the reasons up to UCNV_IRREGULAR, bytes the converter cannot map, the error is cleared
    // and one U+FFFD written in their place, so conversion goes on.
    if (reason > UCNV_IRREGULAR)
        return; // the converter resets or closes
    *status = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(arguments, &replacement, 1, 0, status);
}

void appendWindows1252(std::string_view bytes, std::string& out)
{
    for (const char byte : bytes)
        appendUtf8(out, windows1252ToUnicode(static_cast<unsigned char>(byte)));
}

} // namespace

void CodePageDecoder::appendDecoded(std::string_view bytes, std::string& out)
{
    // Bytes the converter rejects are decoded again, whole, as Windows-1252, so something is
    // always appended.
    if (!m_converter || !appendConverted(m_converter, bytes, out))
        appendWindows1252(bytes, out);
}

std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset)
{
    const std::string name(charset);
    // What the web calls Latin-1 and ASCII is Windows-1252, which ICU knows apart.
    if (strcasecmp(name.c_str(), "windows-1252") == 0 || strcasecmp(name.c_str(), "iso-8859-1") == 0
        || strcasecmp(name.c_str(), "us-ascii") == 0)
        return windows1252ToUtf8(bytes);
    // UTF-8 that fails validation is not rejected here; it goes on to ICU's UTF-8 converter below,
    // whose callback turns bad bytes into U+FFFD.
    if (strcasecmp(name.c_str(), "utf-8") == 0 && isValidUtf8(bytes))
        return std::string(bytes);
    // Tested after the Windows-1252 names, so an empty name is never passed to ucnv_open.
    if (name.empty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    // Bytes the character set leaves undefined become U+FFFD, not the substitute control
    // character some converters give them.
    ucnv_setToUCallBack(converter, replaceUndefined, nullptr, nullptr, nullptr, &status);
    std::string out;
    const bool converted = appendConverted(converter, bytes, out);
    ucnv_close(converter);
    if (!converted)
        return std::nullopt;
    return out;
}

CodePageCharacters::CodePageCharacters(int codePage)
    : m_decoder(codePage)
{
    // Every byte starts from the 1252 table, and bytes the later loops skip keep it: all bytes for
    // 1252, those below 0x20 for symbol fonts, those below 0x80 and the lead bytes for other
    // pages.
    for (unsigned byte = 0; byte < 256; ++byte)
        m_single[byte] = windows1252ToUnicode(static_cast<unsigned char>(byte));
    const bool doubleByte
        = codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
    if (codePage == 1252)
        return;
    // Symbol fonts need no converter: byte 0x41, for example, becomes U+F041.
    if (codePage == kSymbolCodePage) {
        for (unsigned byte = 0x20; byte < 256; ++byte)
            m_single[byte] = 0xF000 + byte;
        return;
    }
    for (unsigned byte = 0x80; byte < 256; ++byte) {
        // On double-byte pages 0x81 to 0xFE are lead bytes, except that page 932 leaves 0xA0 to
        // 0xDF to stand alone; 0xB1 in 932 is decoded as a single byte.
        m_lead[byte] = doubleByte && byte >= 0x81 && byte <= 0xFE
            && (codePage != 932 || byte <= 0x9F || byte >= 0xE0);
        if (m_lead[byte])
            continue;
        std::string utf8;
        const char one = static_cast<char>(byte);
        m_decoder.appendDecoded(std::string_view(&one, 1), utf8);
        const std::u32string decoded = utf32Of(utf8);
        // A byte that decodes to anything but exactly one character is stored as U+FFFD.
        m_single[byte] = decoded.size() == 1 ? decoded[0] : U'\uFFFD';
    }
}

char32_t CodePageCharacters::pair(unsigned char lead, unsigned char trail)
{
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    std::string utf8;
    // Without a converter the fallback gives the two bytes as two characters, so the pair comes
    // out as U+FFFD.
    m_decoder.appendDecoded(std::string_view(bytes, 2), utf8);
    const std::u32string decoded = utf32Of(utf8);
    return decoded.size() == 1 ? decoded[0] : U'\uFFFD';
}

} // namespace lindenmoor
