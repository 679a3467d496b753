// Any bytes as a compound file holding a Word binary document (Word 6.0 to 2003, from the
// seeds of one or the other): the WordDocument and table
// streams, pieces, footnotes, hidden text and tables; inputs of odd length with every part
// (headers, footers, text boxes, endnotes, comments).

#include "common/error.h"
#include "fuzz/every_option.h"
#include "word/doc/doc_reader.h"
#include "word/model/document_text_builder.h"
#include "word/shared/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const lindenmoor::CompoundFile file(
            std::string_view(reinterpret_cast<const char*>(data), size));
        lindenmoor::DocumentTextBuilder builder(
            size % 2 ? lindenmoor::fuzzing::everyOption(size) : lindenmoor::TextParts());
        lindenmoor::readWordBinary(file, builder);
        builder.finish();
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
