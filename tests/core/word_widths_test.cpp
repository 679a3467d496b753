#include "word/layout/word_widths.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(std::vector<float>(found, found + words[i].size()), advancesOf(i, words[i].size()))
            << i;
    }
    EXPECT_EQ(widths.find(U"w5000"), nullptr);
    EXPECT_EQ(widths.find(U"w1\u00e8"), nullptr);
    EXPECT_EQ(widths.find(U""), nullptr);
}

} // namespace
} // namespace lindenmoor
