// Any bytes as an XML part, through a handler that looks at every attribute it is given.

#include "common/error.h"
#include "word/shared/xml_parser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Each callback adds the sizes of what it is handed to seen, so every name, attribute value and
// text run is actually read.
class Touch final : public lindenmoor::XmlHandler {
public:
    std::size_t seen = 0;
    void startElement(
        const lindenmoor::XmlName& name, const lindenmoor::XmlAttributes& attributes) override
    {
        seen += name.ns.size() + name.local.size();
        for (const lindenmoor::XmlAttribute& attribute : attributes)
            seen += attribute.value.size();
        // Exercises the lookup by namespace and local name as well as iteration; an absent
        // attribute adds zero.
        seen += attributes.find("urn:x", "val").value_or("").size();
    }
    void endElement(const lindenmoor::XmlName& name) override { seen += name.local.size(); }
    void characters(std::string_view text) override { seen += text.size(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Touch handler;
    // Only lindenmoor::Error counts as an expected rejection of bad input; any other exception
    // escapes to the fuzzer.
    try {
        lindenmoor::parseXml(
            "fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size), handler);
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
