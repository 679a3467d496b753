#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lindenmoor {

// A document's text as Word returns it, with where its table rows end, which the text alone
// cannot tell: a row's end mark (CR then 7) looks just like the mark of an empty last cell.
struct DocumentText {
    std::string text;
    std::vector<std::size_t> rowEnds; // the offset of each row end mark's CR, ascending
};

} // namespace lindenmoor
