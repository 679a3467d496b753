#include "word/layout/word_widths.h"

#include "word/layout/font_catalog.h"
#include "word/layout/text_measurer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lindenmoor {
namespace {

// Each word's advances come back as they were kept, through every growth of the table, and
// words that share a beginning, an end or all their characters but one are told apart.
TEST(WordWidths, GivesBackEachWordsOwnAdvances)
{
    WordWidths widths;
    EXPECT_EQ(widths.find(U"word"), nullptr);
    std::vector<std::u32string> words;
    for (int i = 0; i < 5000; ++i) {
        std::u32string word = U"w";
        for (const char digit : std::to_string(i))
            word.push_back(static_cast<char32_t>(digit));
        words.push_back(word);
        words.push_back(word + U"\u00e9");
    }
    const auto advancesOf = [](std::size_t i, std::size_t length) {
        std::vector<float> advances;
        for (std::size_t c = 0; c < length; ++c)
            advances.push_back(static_cast<float>(i) + static_cast<float>(c) / 8);
        return advances;
    };
    for (std::size_t i = 0; i < words.size(); ++i)
        widths.add(words[i], advancesOf(i, words[i].size()).data());
    widths.add(words[0], advancesOf(999999, words[0].size()).data()); // kept already: no change
    EXPECT_EQ(widths.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const float* found = widths.find(words[i]);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(
            std::vector<float>(found, found + words[i].size()), advancesOf(i, words[i].size()))
            << i;
    }
    EXPECT_EQ(widths.find(U"w5000"), nullptr);
    EXPECT_EQ(widths.find(U"w1\u00e8"), nullptr);
    EXPECT_EQ(widths.find(U""), nullptr);
}

// A word too long to shape at once is shaped in pieces, each ending where the shaper says the
// text may be cut. Calibri's stand-in sets "ffi", "ffl" and "tt" as ligatures narrower than
// their letters, so a piece that ended within one would make the word wider there. The words
// below are made of words that do not change each other's shapes.
TEST(TextMeasurer, AWordTooLongToShapeAtOnceIsMeasuredAsIfShapedWhole)
{
    TextMeasurer measurer(FontCatalog::shared());
    RunFormat calibri;
    calibri.family = "Calibri";
    calibri.halfPoints = 22;
    const std::size_t format = measurer.formatIndex(calibri);
    const auto measured = [&](std::u32string_view text) {
        std::vector<float> advances(text.size());
        measurer.measure(format, text, advances.data());
        return advances;
    };
    const std::u32string parts[]
        = {U"office", U"attic", U"kitten", U"affluent", U"cafe\u0301", U"\u65E5\u672C"};
    std::mt19937 random(11);
    std::u32string word;
    std::vector<float> expected;
    while (word.size() < 30'000) {
        const std::u32string& part = parts[random() % std::size(parts)];
        word += part;
        const std::vector<float> advances = measured(part);
        expected.insert(expected.end(), advances.begin(), advances.end());
        if (word.size() <= TextMeasurer::kLongestWholeWord) { // shaped at once
            ASSERT_EQ(measured(word), expected);
        }
    }
    ASSERT_GT(word.size(), TextMeasurer::kLongestWholeWord * 20);
    EXPECT_EQ(measured(word), expected);
    // Measured again, the same: a piece or a long word remembered would be given for another.
    EXPECT_EQ(measured(word), expected);
    const std::u32string shifted = U"of" + word;
    std::vector<float> shiftedExpected = measured(U"of");
    shiftedExpected.insert(shiftedExpected.end(), expected.begin(), expected.end());
    EXPECT_EQ(measured(shifted), shiftedExpected);
}

} // namespace
} // namespace lindenmoor
