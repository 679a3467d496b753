// Any bytes as a Word 2003 XML document, the first byte choosing how it is read: as text,
// with every part (headers, footers, text boxes, endnotes, comments) when it is odd; or, when
// its second bit is set, laid out into lines through its styles, lists, sections and tables.

#include "common/error.h"
#include "fuzz/every_option.h"
#include "word/layout/font_catalog.h"
#include "word/layout/layout_builder.h"
#include "word/model/document_text_builder.h"
#include "word/wordml/word2003_layout_reader.h"
#include "word/wordml/word2003_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] & 2) {
            lindenmoor::LayoutBuilder builder(lindenmoor::FontCatalog::shared());
            lindenmoor::readWord2003Layout(bytes, builder);
            builder.finish();
        } else {
            lindenmoor::DocumentTextBuilder builder(
                data[0] & 1 ? lindenmoor::fuzzing::everyOption(size) : lindenmoor::TextParts());
            lindenmoor::readWord2003Xml(bytes, builder);
            builder.finish();
        }
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
