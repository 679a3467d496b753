/*
 * Turns CSS-like style declarations and markup lengths into whole twips, clamped to plus or minus
 * ten million. inlineShapeWidth looks up position and width with styleDeclaration and converts the
 * width with twipsOfLength. twipsOfEmu converts DrawingML units for the drawing readers.
 */
#include "word/shared/lengths.h"

#include "common/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace lindenmoor {

namespace {

// Clamping to this before rounding keeps every result well inside int.
constexpr double kMaxTwips = 1e7;

} // namespace

std::string_view styleDeclaration(std::string_view declarations, std::string_view property)
{
    while (!declarations.empty()) {
        // A last declaration without ';' runs to the end, since npos is cut down to the size.
        const std::size_t end = std::min(declarations.find(';'), declarations.size());
        const std::string_view declaration = declarations.substr(0, end);
        // Capping at the size keeps the step past the ';' from running beyond the end.
        declarations.remove_prefix(std::min(end + 1, declarations.size()));
        const std::size_t colon = declaration.find(':');
        // The first declaration naming the property wins; later ones are not looked at.
        if (colon != std::string_view::npos
            && equalsIgnoringAsciiCase(trimmedAsciiSpace(declaration.substr(0, colon)), property))
            return trimmedAsciiSpace(declaration.substr(colon + 1));
    }
    return {};
}

std::optional<int> twipsOfLength(std::string_view length)
{
    length = trimmedAsciiSpace(length);
    double value = 0;
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), value);
    // from_chars may parse "inf" or "nan", so non-finite values are turned away here.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    const std::string unit
        = asciiLowerCase(trimmedAsciiSpace({end, length.data() + length.size()}));
    double perUnit = 0;
    if (unit == "in")
        perUnit = 1440;
    else if (unit == "cm")
        perUnit = 1440 / 2.54;
    else if (unit == "mm")
        perUnit = 144 / 2.54;
    else if (unit == "pt")
        perUnit = 20;
    else if (unit == "pc" || unit == "pi")
        perUnit = 240;
    else if (unit == "px" || (unit.empty() && value == 0))
        perUnit = 15;
    else
        return std::nullopt;
    // For example, "2.54cm" gives 2.54 × 1440 / 2.54 = 1440 twips, and "96px" gives 1440.
    return static_cast<int>(std::lround(std::clamp(value * perUnit, -kMaxTwips, kMaxTwips)));
}

int twipsOfEmu(long long emu)
{
    return static_cast<int>(
        std::lround(std::clamp(static_cast<double>(emu) / 635, -kMaxTwips, kMaxTwips)));
}

std::optional<int> inlineShapeWidth(std::string_view style)
{
    if (equalsIgnoringAsciiCase(styleDeclaration(style, "position"), "absolute"))
        return std::nullopt;
    const auto width = twipsOfLength(styleDeclaration(style, "width"));
    if (!width || *width <= 0)
        return std::nullopt;
    return width;
}

} // namespace lindenmoor
