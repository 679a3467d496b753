#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// Lower-cases UTF-8 text with Unicode's simple case mapping, which maps every character to
// exactly one character. Bytes that are not valid UTF-8 pass through unchanged.
std::string lowerCase(std::string_view text);

// As lowerCase, written into out (which is cleared first), so a loop can reuse one buffer.
void lowerCaseInto(std::string& out, std::string_view text);

// The containment test: true when loweredNeedle occurs in text once text is lower-cased.
// An empty needle is found in any text. buffer is scratch space a loop may reuse.
bool containsLowered(std::string_view text, std::string_view loweredNeedle, std::string& buffer);

// Replaces every occurrence of from in text by to, scanning from the start, without overlap.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace lindenmoor
