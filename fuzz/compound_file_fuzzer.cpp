// Any bytes as a compound file: header, sector tables, directory and every stream in it.

#include "common/error.h"
#include "word/shared/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const lindenmoor::CompoundFile file(
            std::string_view(reinterpret_cast<const char*>(data), size));
        for (const char* name : {"WordDocument", "1Table", "0Table", "Data", "EncryptedPackage"}) {
            lindenmoor::BudgetedBytes memory;
            file.readStream(name, memory);
        }
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
