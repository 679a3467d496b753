#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// A document's text as Word returns it, with where its table rows end, which the text alone
// cannot tell: a row's end mark (CR then 7) looks just like the mark of an empty last cell.
struct DocumentText {
    std::string text;
    std::vector<std::size_t> rowEnds; // the offset of each row end mark's CR, ascending
    // What the file is: "docx", "doc", "rtf", "odt", "fodt", "html", "mht", "xml" (Word 2003
    // XML, or a package as one XML file) or "text"; empty when not known.
    std::string_view format = {};
};

} // namespace lindenmoor
