// Any bytes as a zip archive: the directory, then every entry inflated to its end.

#include "common/error.h"
#include "word/shared/zip_archive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const lindenmoor::ZipArchive archive(
            std::string_view(reinterpret_cast<const char*>(data), size));
        char chunk[4096];
        for (std::uint64_t i = 0; i < archive.entryCount(); ++i) {
            try {
                lindenmoor::ZipEntryReader entry = archive.open(i);
                while (entry.read(chunk, sizeof chunk) > 0) { }
            } catch (const lindenmoor::Error&) {
            }
        }
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
