#include "word/text/plain_text_reader.h"

#include "common/encoding.h"
#include "common/reading_budget.h"
#include "word/model/text_sink.h"

#include <string>

namespace lindenmoor {

namespace {

std::string decode(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (bytes.starts_with("\xFF\xFE"))
        return utf16ToUtf8(bytes.substr(2), false);
    else if (bytes.starts_with("\xFE\xFF"))
        return utf16ToUtf8(bytes.substr(2), true);
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return windows1252ToUtf8(bytes);
}

} // namespace

void readPlainText(std::string_view bytes, TextSink& sink)
{
    const std::string text = decode(bytes);
    const BudgetedBytes memory(text.capacity());
    const std::string_view rest = text;
    std::size_t start = 0;
    while (start < rest.size()) {
        const std::size_t end = rest.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            sink.text(rest.substr(start));
            return;
        }
        sink.text(rest.substr(start, end - start));
        sink.paragraphEnd();
        start = end + (rest.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

} // namespace lindenmoor
