// Any bytes laid out into lines: every reader, then the formatting of WordprocessingML
// (styles, themes, numbering, sections, tables), font lookup, shaping and line breaking.

#include "common/error.h"
#include "word/document_lines.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        lindenmoor::documentLinesFromBytes(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
