// Any bytes as HTML imported into a document, or as a web archive (MHTML) around it: the
// first byte's lowest bit chooses. Malformed markup is read as far as it goes; only a web archive
// without a page may be refused.

#include "common/error.h"
#include "word/html/html_reader.h"
#include "word/html/web_archive.h"
#include "word/model/text_sink.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// With the second bit of the first byte, every part, link targets, list labels and changes
// marked.
class Counting final : public lindenmoor::TextSink {
public:
    explicit Counting(bool everything)
        : m_everything(everything)
    {
    }
    std::size_t size = 0;
    void text(std::string_view utf8) override { size += utf8.size(); }
    bool wants(lindenmoor::TextPart) const override { return m_everything; }
    lindenmoor::ChangeView changeView() const override
    {
        return m_everything ? lindenmoor::ChangeView::Marked : lindenmoor::ChangeView::Final;
    }

private:
    bool m_everything;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Counting sink((data[0] & 2) != 0);
    if (data[0] & 1) {
        try {
            const lindenmoor::WebArchivePage page = lindenmoor::webArchivePage(bytes);
            lindenmoor::readHtml(page.html, page.charset, sink);
        } catch (const lindenmoor::Error&) {
        }
    } else {
        lindenmoor::readHtml(bytes, {}, sink); // never refuses
    }
    return 0;
}
