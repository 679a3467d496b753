#pragma once

#include "word/document_reader.h"
#include "word/shared/text_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::fixture {

// The words each part of a document holds and no other part does.
using PartWords = std::vector<std::pair<TextPart, std::vector<std::string>>>;

// Reads bytes with each part alone asked for: the words of that part appear, and those of
// every other part do not.
inline void expectEachPartAlone(const std::string& bytes, const PartWords& partWords)
{
    for (const auto& [asked, _] : partWords) {
        const std::string text = documentTextFromBytes(bytes, TextParts().with(asked));
        for (const auto& [part, words] : partWords)
            for (const std::string& word : words)
                EXPECT_EQ(text.find(word) != std::string::npos, part == asked)
                    << word << " with only " << textPartName(asked) << " asked for: " << text;
    }
}

} // namespace lindenmoor::fixture
