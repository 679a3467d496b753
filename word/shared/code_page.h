#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct UConverter;

namespace lindenmoor {

// Decodes bytes of one Windows code page to UTF-8, double-byte pages included. Unknown code
// pages fall back to Windows-1252.
class CodePageDecoder {
public:
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    int codePage() const noexcept { return m_codePage; }
    void appendDecoded(std::string_view bytes, std::string& out);

private:
    int m_codePage;
    UConverter* m_converter = nullptr; // none for Windows-1252, decoded by table
};

// Windows' code page of symbol fonts: their characters stand at U+F000 and the byte.
constexpr int kSymbolCodePage = 42;

// The 8-bit text of a Windows code page, one character at a time: single bytes by table,
// double-byte characters by their lead byte and the byte after it.
class CodePageCharacters {
public:
    explicit CodePageCharacters(int codePage);

    bool isLeadByte(unsigned char byte) const noexcept { return m_lead[byte]; }
    char32_t single(unsigned char byte) const noexcept { return m_single[byte]; }
    // U+FFFD where the pair stands for no character.
    char32_t pair(unsigned char lead, unsigned char trail);

private:
    CodePageDecoder m_decoder;
    std::array<char32_t, 256> m_single{};
    std::array<bool, 256> m_lead{};
};

// The code page of a font's character set (RTF's \\fcharset, Word's chs); 0 for sets that
// name none (the document's own, symbol fonts).
int codePageOfCharset(int charset);

// Bytes in the character set an HTML or MIME header names ("windows-1252", "shift_jis") as
// UTF-8; nullopt when the name is unknown or the bytes are not in it. Latin-1 and ASCII are
// taken as Windows-1252, as browsers take them.
std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset);

} // namespace lindenmoor
