// Any bytes as a flat OpenDocument text laid out into lines: its styles and their inheritance,
// page layouts, lists, tables, and the text reader alongside.

#include "common/error.h"
#include "word/layout/font_catalog.h"
#include "word/layout/layout_builder.h"
#include "word/odt/odt_layout_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lindenmoor::LayoutBuilder builder(lindenmoor::FontCatalog::shared());
    try {
        lindenmoor::readFlatOpenDocumentLayout(
            std::string_view(reinterpret_cast<const char*>(data), size), builder);
        builder.finish();
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
