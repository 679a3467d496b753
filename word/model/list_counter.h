#pragma once

#include <string>

namespace lindenmoor {

// The ways list counters are shown, in every format that numbers lists.
enum class CounterStyle {
    Decimal,
    DecimalZero,
    LowerRoman,
    UpperRoman,
    LowerLetter,
    UpperLetter,
    None
};

// A list counter as word processors show it: "7", "07", "vii", "VII", "g", "G"; letters go
// on a, ..., z, aa, ..., zz as Word counts; Roman numerals stop at 3999.
std::string formatCounter(int value, CounterStyle style);

// A label with the characters symbol fonts keep at U+F0xx (a Symbol bullet, U+F0B7) as the
// characters they show ("•"), for text rather than for drawing in that font.
std::string labelAsText(std::string label);

} // namespace lindenmoor
