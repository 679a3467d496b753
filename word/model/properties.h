#pragma once

#include "word/model/formatting.h"

#include <optional>
#include <string>

namespace lindenmoor {

// What one level of formatting (a document's defaults, a style, a list level, a run's own
// properties) states about characters, and nothing it leaves unsaid. Every format reads its
// own way of stating them into this; the levels are then laid over each other, and the result
// over a RunFormat.
struct CharacterProperties {
    std::optional<std::string> family;
    std::optional<int> halfPoints;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> caps;
    std::optional<bool> smallCaps;
    std::optional<int> spacingTwips;
    std::optional<int> scalePercent;
    std::optional<RunFormat::Position> position;
    std::optional<std::string> complexFamily; // of complex-script text
    std::optional<std::string> eastAsianFamily; // of East-Asian text
    std::optional<int> complexHalfPoints;

    // What over states replaces what this states.
    void overlay(const CharacterProperties& over);
    // Each stated value replaces the format's, kept within what Word allows (sizes of 1 to
    // 1,638 points, spacing of up to 22 inches either way, scales of 1 to 600 %); an empty
    // family leaves the format's.
    void applyTo(RunFormat& format) const;
};

// A font size kept within what Word allows, in half points.
int wordHalfPoints(long long halfPoints);

// A paragraph's indents as one level states them, in twips.
struct IndentProperties {
    std::optional<int> leftIndent;
    std::optional<int> rightIndent;
    std::optional<int> firstLineIndent; // negative for a hanging indent

    void overlay(const IndentProperties& over);
    void applyTo(ParagraphFormat& format) const;
};

} // namespace lindenmoor
