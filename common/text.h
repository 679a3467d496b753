#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// ASCII letters lower-cased, and compared ignoring their case, whatever the locale: for the
// names of markup and headers (tags, content types, charsets, part names), where only ASCII
// letters fold.
void asciiLowerCaseInPlace(std::string& text) noexcept;
std::string asciiLowerCase(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept;
// text without the spaces, tabs, CRs and LFs at either end (XML's and headers' white space).
std::string_view trimmedAsciiSpace(std::string_view text) noexcept;

// Lower-cases UTF-8 text for comparisons that ignore case: Unicode's simple lower-case mapping,
// then its simple case folding, so that variant forms compare equal too (ς and σ, ſ and s).
// Each maps every character to exactly one character. Bytes that are not valid UTF-8 pass
// through unchanged.
std::string lowerCase(std::string_view text);

// As lowerCase, written into out (which is cleared first), so a loop can reuse one buffer.
// With origins, also the offset in text of the character each byte of out comes from.
void lowerCaseInto(
    std::string& out, std::string_view text, std::vector<std::uint32_t>* origins = nullptr);

// The containment test: true when loweredNeedle occurs in text once text is lower-cased.
// An empty needle is found in any text. buffer is scratch space a loop may reuse.
bool containsLowered(std::string_view text, std::string_view loweredNeedle, std::string& buffer);

// The texts between separators, from the start, without overlap, empty ones included; an
// empty text gives none. The views point into text.
std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator);

// Lower-cased text that remembers where each of its bytes came from, for the rare characters
// whose lower case takes a different number of bytes (İ, ẞ, K).
class LoweredText {
public:
    explicit LoweredText(std::string_view original);
    const std::string& lowered() const noexcept { return m_lowered; }
    // The offset in the original text of the character at loweredOffset.
    std::size_t originalOffset(std::size_t loweredOffset) const noexcept;

private:
    std::string m_lowered;
    std::vector<std::uint32_t> m_toOriginal; // empty when offsets are the same
    std::size_t m_originalSize;
};

// The pieces joined, with separator between neighbours.
std::string joinWith(std::initializer_list<std::string_view> pieces, std::string_view separator);

// Replaces every occurrence of from in text by to, scanning from the start, without overlap.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace lindenmoor
