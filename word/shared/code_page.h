#pragma once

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

// Bytes in the character set an HTML or MIME header names ("windows-1252", "shift_jis") as
// UTF-8; nullopt when the name is unknown or the bytes are not in it. Latin-1 and ASCII are
// taken as Windows-1252, as browsers take them.
std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset);

} // namespace lindenmoor
