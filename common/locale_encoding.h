#pragma once

#include <string>
#include <string_view>

struct UConverter;

namespace lindenmoor {

// Turns UTF-8 text into the user's 8-bit text encoding, as files for other programs are
// written: UTF-8 itself on most systems today. A character the encoding cannot represent
// (or bytes that are not UTF-8) becomes "?".
class LocaleEncoder {
public:
    LocaleEncoder(); // the encoding of the user's locale
    explicit LocaleEncoder(std::string_view encodingName);
    ~LocaleEncoder();
    LocaleEncoder(const LocaleEncoder&) = delete;
    LocaleEncoder& operator=(const LocaleEncoder&) = delete;

    // Appends text, encoded, to out.
    void append(std::string_view utf8, std::string& out);

private:
    UConverter* m_converter = nullptr; // null: UTF-8, checked and passed through
};

// Text typed in the user's 8-bit text encoding (a command line's arguments), as UTF-8. In a
// UTF-8 locale (or one naming an encoding ICU does not know) the bytes are taken as they are.
std::string fromLocaleEncoding(std::string_view text);
std::string fromEncoding(std::string_view text, std::string_view encodingName);

} // namespace lindenmoor
