// Any bytes as an RTF document: the tokenizer, its group stack, escapes, code pages and
// destinations. Inputs not starting like RTF are given the signature, so every run reads;
// inputs of odd length are read with every part (headers, footers, shapes, notes, comments).

#include "common/error.h"
#include "word/model/text_sink.h"
#include "word/rtf/rtf_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class Counting final : public lindenmoor::TextSink {
public:
    explicit Counting(bool everyPart)
        : m_everyPart(everyPart)
    {
    }
    std::size_t size = 0;
    void text(std::string_view utf8) override { size += utf8.size(); }
    bool wants(lindenmoor::TextPart) const override { return m_everyPart; }
    // With every part, tracked changes are told too.
    lindenmoor::ChangeView changeView() const override
    {
        return m_everyPart ? lindenmoor::ChangeView::Marked : lindenmoor::ChangeView::Final;
    }

private:
    bool m_everyPart;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.starts_with("{\\rtf"))
        bytes.insert(0, "{\\rtf1 ");
    Counting sink(size % 2 == 1);
    try {
        lindenmoor::readRtf(bytes, sink);
    } catch (const lindenmoor::Error&) {
    }
    return 0;
}
