#pragma once

#include "extract/text_matching.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lindenmoor {

class RunResults;
class StepReport;

// The three line commands: every line, the lines containing a text, the lines not containing it.
enum class LineFilter { All, Containing, NotContaining };

// Which pieces of a document's text a line command keeps. Throws Error when the search text
// is an expression that is not valid.
class LineQuery {
public:
    LineQuery(LineFilter filter, std::string_view searchText, const TextMatching& matching = {});

    LineFilter filter() const noexcept { return m_filter; }
    // Whether the piece passes the containment test; scratch is reusable space.
    bool keeps(std::string_view piece, std::string& scratch) const;

private:
    LineFilter m_filter;
    std::optional<TextSearch> m_search;
};

// Cuts one document's text into pieces at every CR and adds the non-empty pieces the query
// keeps, in text order, each with its piece number. "All lines" turns each cell mark (CR then
// 7) into a space and ends a piece at each row's end mark (at rowEnds, ascending), so a table
// row is one piece, its cells separated by spaces; the filtering commands split the raw text,
// so each cell is a piece of its own. A failing add is reported and the next piece follows.
void extractLines(std::string_view documentText, std::span<const std::size_t> rowEnds,
    const LineQuery& query, RunResults& results, StepReport& report);

} // namespace lindenmoor
