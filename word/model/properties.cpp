/*
 * Lays the formatting levels' character and indent properties over one another, then over a run or
 * paragraph format. overlay is called level after level, so what a later level states replaces
 * what an earlier one stated. applyTo then copies only the stated values onto the format and
 * leaves the rest as they were, keeping sizes, spacing and scale within fixed bounds.
 */
#include "word/model/properties.h"

#include <algorithm>

namespace lindenmoor {

namespace {

// Half points: 2 is 1 point and 3276 is 1,638 points; 31680 twips is 22 inches.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxSpacingTwips = 31680;
constexpr int kMinScalePercent = 1;
constexpr int kMaxScalePercent = 600;

} // namespace

int wordHalfPoints(long long halfPoints)
{
    // Clamps in long long before narrowing, so a size that does not fit an int still lands in
    // range: 5000 gives 3276, and 0 or any negative gives 2.
    return static_cast<int>(std::clamp<long long>(halfPoints, kMinHalfPoints, kMaxHalfPoints));
}

void CharacterProperties::overlay(const CharacterProperties& over)
{
    take(family, over.family);
    take(halfPoints, over.halfPoints);
    take(bold, over.bold);
    take(italic, over.italic);
    take(caps, over.caps);
    take(smallCaps, over.smallCaps);
    take(spacingTwips, over.spacingTwips);
    take(scalePercent, over.scalePercent);
    take(position, over.position);
    take(complexFamily, over.complexFamily);
    take(complexHalfPoints, over.complexHalfPoints);
    take(eastAsianFamily, over.eastAsianFamily);
}

void CharacterProperties::applyTo(RunFormat& format) const
{
    // A stated but empty family is skipped, so the format keeps the family it already had.
    if (family && !family->empty())
        format.family = *family;
    if (halfPoints)
        format.halfPoints = wordHalfPoints(*halfPoints);
    if (bold)
        format.bold = *bold;
    if (italic)
        format.italic = *italic;
    if (caps)
        format.caps = *caps;
    if (smallCaps)
        format.smallCaps = *smallCaps;
    if (spacingTwips)
        format.spacingTwips = std::clamp(*spacingTwips, -kMaxSpacingTwips, kMaxSpacingTwips);
    if (scalePercent)
        format.scalePercent = std::clamp(*scalePercent, kMinScalePercent, kMaxScalePercent);
    if (position)
        format.position = *position;
    if (complexFamily && !complexFamily->empty())
        format.complexFamily = *complexFamily;
    if (complexHalfPoints)
        format.complexHalfPoints = wordHalfPoints(*complexHalfPoints);
    if (eastAsianFamily && !eastAsianFamily->empty())
        format.eastAsianFamily = *eastAsianFamily;
}

void IndentProperties::overlay(const IndentProperties& over)
{
    take(leftIndent, over.leftIndent);
    take(rightIndent, over.rightIndent);
    take(firstLineIndent, over.firstLineIndent);
}

void IndentProperties::applyTo(ParagraphFormat& format) const
{
    if (leftIndent)
        format.leftIndent = *leftIndent;
    if (rightIndent)
        format.rightIndent = *rightIndent;
    if (firstLineIndent)
        format.firstLineIndent = *firstLineIndent;
}

} // namespace lindenmoor
