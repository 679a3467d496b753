#include "results/csv_export.h"

#include "common/encoding.h"

namespace lindenmoor {

namespace {

void appendField(std::string_view value, std::string& out)
{
    const bool formula = !value.empty()
        && (value.front() == '=' || value.front() == '+' || value.front() == '-'
            || value.front() == '@' || value.front() == '\t' || value.front() == '\r');
    // One fast search per character rather than one slow look at each character.
    const bool quoted = value.find(',') != std::string_view::npos
        || value.find('"') != std::string_view::npos || value.find('\r') != std::string_view::npos
        || value.find('\n') != std::string_view::npos;
    if (quoted)
        out.push_back('"');
    if (formula)
        out.push_back('\'');
    if (!quoted) {
        out.append(value);
        return;
    }
    // Quotes are doubled; the runs between them are taken whole.
    for (std::size_t start = 0;;) {
        const std::size_t quote = value.find('"', start);
        out.append(
            value.substr(start, quote == std::string_view::npos ? quote : quote + 1 - start));
        if (quote == std::string_view::npos)
            break;
        out.push_back('"');
        start = quote + 1;
    }
    out.push_back('"');
}

} // namespace

void appendCsvStart(std::string& out)
{
    out.append("\xEF\xBB\xBF"
               "path,number,text\r\n");
}

void appendCsvRow(const CsvRow& row, std::string& out)
{
    // The file is UTF-8 throughout; a path of another encoding shows replacement characters.
    if (row.pathAsGiven || isValidUtf8(row.path))
        appendField(row.path, out);
    else
        appendField(withReplacementCharacters(row.path), out);
    out.push_back(',');
    if (row.element)
        out.append(std::to_string(row.element));
    out.push_back(',');
    appendField(row.text, out);
    out.append("\r\n");
}

} // namespace lindenmoor
