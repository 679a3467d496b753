#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// The characters of a plain-text file in UTF-8. A byte-order mark says UTF-8 or UTF-16.
// Without one, the encoding named is taken when there is one (an ICU or IANA name:
// "windows-1251", "Shift_JIS"); otherwise UTF-16 when the bytes look like it, UTF-8 when they
// are valid UTF-8, the encoding ICU's detector names when it is sure enough of it, and last
// the code page of the user's locale, as Windows would take 8-bit text. Bytes the encoding
// does not define become U+FFFD.
std::string decodedPlainText(std::string_view bytes, std::string_view encoding = {});

// Whether text can be decoded from the encoding of this name.
bool isKnownTextEncoding(std::string_view name);

// The encoding ICU's detector takes bytes (that are neither UTF-8 nor UTF-16) to be, from the
// first 64 KiB of them; empty unless it is at least kDetectionFloor sure of it (and, for a
// Latin code page other than the Western one, far surer than of that).
std::string detectedTextEncoding(std::string_view bytes);
// Its confidence (0-100) below which a guess is not taken: sentences in Cyrillic, Greek,
// Turkish, Japanese, Chinese and Korean code pages score 36 to 100, Western ones 60 to 98
// once they are a sentence long, and what it cannot tell (a word or two) mostly below 30.
inline constexpr int kDetectionFloor = 35;

// The Windows code page of the user's locale, as ICU names it ("windows-1251" in ru_RU): the
// encoding the locale names when it is an 8-bit one, else the one Windows uses for its
// language; windows-1252 for the C locale and languages of Western Europe.
std::string localeCodePage();

// Whether bytes without a byte-order mark look like UTF-16 text: a zero byte on the same side
// of nearly every pair, as text in a Latin script gives, and no unit that is not text. Sets
// bigEndian to the side.
bool looksLikeUtf16(std::string_view bytes, bool& bigEndian) noexcept;

} // namespace lindenmoor
