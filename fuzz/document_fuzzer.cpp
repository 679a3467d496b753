// Any bytes through the whole document reader: format sniffing, every container and reader.
// A reader may refuse the input with an Error; anything else (a crash, a hang, a sanitizer
// report, another exception) is a finding. Inputs of odd length are read with every part
// (headers, footers, text boxes, endnotes, comments), the others with the main text only.

#include "common/error.h"
#include "fuzz/every_option.h"
#include "word/document_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        lindenmoor::documentTextFromBytes(
            std::string_view(reinterpret_cast<const char*>(data), size),
            size % 2 ? lindenmoor::fuzzing::everyOption(size) : lindenmoor::TextParts());
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
