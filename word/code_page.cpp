/*
 * Decodes bytes in a Windows or Mac code page to UTF-8 through an ICU converter chosen by number.
 * Code pages not listed here, or whose converter fails to open, fall back to Windows-1252 byte by
 * byte. appendDecoded converts the whole buffer to UTF-16 units, then joins surrogate pairs and
 * appends each code point as UTF-8. The decoder owns the converter and closes it in its
 * destructor.
 */
#include "word/code_page.h"

#include "common/encoding.h"

#include <unicode/ucnv.h>

#include <vector>

namespace lindenmoor {

namespace {

const char* converterName(int codePage)
{
    // Any number not listed gives null, and the decoder then uses the Windows-1252 fallback.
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

CodePageDecoder::CodePageDecoder(int codePage)
    : m_codePage(codePage)
{
    if (const char* name = converterName(codePage)) {
        UErrorCode status = U_ZERO_ERROR;
        m_converter = ucnv_open(name, &status);
        // A converter that fails to open leaves m_converter null, which selects the same fallback.
        if (U_FAILURE(status))
            m_converter = nullptr;
    }
}

CodePageDecoder::~CodePageDecoder()
{
    if (m_converter)
        ucnv_close(m_converter);
}

void CodePageDecoder::appendDecoded(std::string_view bytes, std::string& out)
{
    if (!m_converter) {
        for (const char byte : bytes)
            appendUtf8(out, windows1252ToUnicode(static_cast<unsigned char>(byte)));
        return;
    }
    // Room for one UTF-16 unit per input byte, plus one more.
    std::vector<UChar> units(bytes.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    // Clears any state an earlier call left behind, such as a partial multibyte sequence.
    ucnv_reset(m_converter);
    const int32_t length
        = ucnv_toUChars(m_converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
            static_cast<int32_t>(bytes.size()), &status);
    // On an error, the whole input is decoded as Windows-1252 instead, so nothing is appended from
    // the failed conversion.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        for (const char byte : bytes)
            appendUtf8(out, windows1252ToUnicode(static_cast<unsigned char>(byte)));
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        char32_t unit = units[static_cast<std::size_t>(i)];
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the end, or one not followed by a
        // low surrogate, is appended as it is.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length) {
            const char32_t low = units[static_cast<std::size_t>(i + 1)];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        appendUtf8(out, unit);
    }
}

} // namespace lindenmoor
