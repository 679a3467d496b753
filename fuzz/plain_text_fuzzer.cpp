// Any bytes as a plain-text document: byte-order marks, UTF-8, UTF-16, what the detector
// takes them for, or an encoding named (by the first byte).

#include "common/error.h"
#include "word/model/document_text_builder.h"
#include "word/text/plain_text_reader.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr const char* kEncodings[] = {"", "windows-1251", "Shift_JIS", "GB18030", "UTF-16LE",
        "ISO-2022-JP", "no such encoding", ""};
    try {
        lindenmoor::DocumentTextBuilder builder;
        lindenmoor::readPlainText(
            std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
            kEncodings[data[0] % std::size(kEncodings)], builder);
        builder.finish();
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
