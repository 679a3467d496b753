// Any bytes as a Word package saved as one XML file: its parts taken apart and written out
// again, then read as the package they make, every part asked for; or laid out into lines
// (by the first byte).

#include "common/error.h"
#include "fuzz/every_option.h"
#include "word/document_lines.h"
#include "word/docx/flat_package.h"
#include "word/docx/package_reader.h"
#include "word/model/document_text_builder.h"
#include "word/shared/zip_archive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] & 1) {
            lindenmoor::documentLinesFromBytes(bytes);
        } else {
            const std::string zip = lindenmoor::zipOfFlatPackage(bytes);
            lindenmoor::DocumentTextBuilder builder(lindenmoor::fuzzing::everyOption(size));
            lindenmoor::readPackage(lindenmoor::ZipArchive(zip), builder);
            builder.finish();
        }
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
