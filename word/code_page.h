#pragma once

#include <memory>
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

} // namespace lindenmoor
