// Any bytes through the readers of document properties: format sniffing, every container,
// the package, meta, information-group, summary-information and web-page readers. A reader
// may refuse the input with an Error; anything else is a finding.

#include "common/error.h"
#include "word/document_properties_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        lindenmoor::documentPropertiesFromBytes(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
