// Any bytes as a plain-text document: byte-order marks, UTF-8, UTF-16 and Windows-1252.

#include "common/error.h"
#include "word/model/document_text_builder.h"
#include "word/text/plain_text_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        lindenmoor::DocumentTextBuilder builder;
        lindenmoor::readPlainText(
            std::string_view(reinterpret_cast<const char*>(data), size), builder);
        builder.finish();
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
