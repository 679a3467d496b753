// Any bytes as the content of an OpenDocument text: paragraphs, white space, tables with
// spans and repeats, notes; inputs of odd length with every part (master pages' headers and
// footers, text boxes, endnotes, annotations).

#include "common/error.h"
#include "fuzz/every_option.h"
#include "word/model/document_text_builder.h"
#include "word/odt/odt_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lindenmoor::DocumentTextBuilder builder(
        size % 2 ? lindenmoor::fuzzing::everyOption(size) : lindenmoor::TextParts());
    try {
        lindenmoor::readFlatOpenDocument(
            std::string_view(reinterpret_cast<const char*>(data), size), builder);
        builder.finish();
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
