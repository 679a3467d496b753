#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lindenmoor {

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// The code points of UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::u32string utf32Of(std::string_view utf8);
void appendUtf32(std::u32string& out, std::string_view utf8);

bool isValidUtf8(std::string_view bytes) noexcept;

// Where the run of ASCII bytes that starts at from ends: text is mostly such runs, and they
// are stepped over many bytes at a time.
std::size_t asciiRunEnd(std::string_view bytes, std::size_t from) noexcept;

// Whether the bytes hold a line feed or a carriage return: sixteen bytes at a time where the
// processor allows, as texts of a few bytes are asked about by the million.
bool containsLineEnd(std::string_view bytes) noexcept;

// The bytes as valid UTF-8: each sequence that is not UTF-8 (in a file name of another
// encoding, say) becomes U+FFFD.
std::string withReplacementCharacters(std::string_view bytes);

// One Windows-1252 byte as a Unicode code point.
char32_t windows1252ToUnicode(unsigned char byte) noexcept;

// Windows-1252, the Western legacy code page, to UTF-8. Bytes it leaves undefined map to the
// control characters of the same value, as Windows maps them.
std::string windows1252ToUtf8(std::string_view bytes);

// UTF-16 in either byte order to UTF-8; unpaired surrogates and an odd last byte become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Base64 to the bytes it stands for; characters outside the alphabet (line breaks, padding)
// are passed over.
std::string decodeBase64(std::string_view text);
// The bytes as base64 (RFC 4648, with padding, no line breaks), appended to out.
void appendBase64(std::string_view bytes, std::string& out);

} // namespace lindenmoor
