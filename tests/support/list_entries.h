/*
 * Turns the entry texts of a ResultsList or a DocumentList into strings, from index 0 up to
 * count(), so tests can compare whole lists at once.
 */
#pragma once

#include "documents/document_list.h"
#include "results/results_list.h"

#include <string>
#include <vector>

namespace lindenmoor::fixture {

// Every entry's text, in list order.
inline std::vector<std::string> entries(const ResultsList& list)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.count(); ++i)
        texts.emplace_back(list.text(i));
    return texts;
}

inline std::vector<std::string> entries(const DocumentList& list)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.count(); ++i)
        texts.emplace_back(list.text(i));
    return texts;
}

} // namespace lindenmoor::fixture
