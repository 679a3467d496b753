/*
 * Decodes a plain-text file to UTF-8 and hands it to the sink line by line, charging the decoded
 * text's room to the reading budget while it is walked.
 */
#include "word/text/plain_text_reader.h"

#include "common/reading_budget.h"
#include "word/model/text_sink.h"
#include "word/text/text_encoding.h"

#include <string>

namespace lindenmoor {

void readPlainText(std::string_view bytes, std::string_view encoding, TextSink& sink)
{
    const std::string text = decodedPlainText(bytes, encoding);
    const BudgetedBytes memory(text.capacity());
    const std::string_view rest = text;
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n')
            ++end;
        if (end == rest.size())
            end = std::string_view::npos;
        if (end == std::string_view::npos) {
            sink.text(rest.substr(start));
            return;
        }
        sink.text(rest.substr(start, end - start));
        sink.paragraphEnd();
        // CR LF is one break: in "a\r\nb" end is 1 and start jumps to 3. A lone CR or LF moves
        // start by 1, and a break at the very end adds no empty paragraph.
        start = end + (rest.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

} // namespace lindenmoor
