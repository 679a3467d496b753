// Any bytes as a compound file holding a Word binary document (Word 6.0 to 2003, from the
// seeds of one or the other), laid out into lines: fonts,
// styles, formatting runs, sections, rows' table definitions and lists.

#include "common/error.h"
#include "word/doc/doc_layout_reader.h"
#include "word/layout/font_catalog.h"
#include "word/layout/layout_builder.h"
#include "word/shared/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const lindenmoor::CompoundFile file(
            std::string_view(reinterpret_cast<const char*>(data), size));
        lindenmoor::LayoutBuilder builder(lindenmoor::FontCatalog::shared());
        lindenmoor::readWordBinaryLayout(file, builder);
        builder.finish();
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
