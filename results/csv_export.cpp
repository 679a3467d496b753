#include "results/csv_export.h"

namespace lindenmoor {

namespace {

void appendField(std::string_view value, std::string& out)
{
    const bool formula = !value.empty()
        && (value.front() == '=' || value.front() == '+' || value.front() == '-'
            || value.front() == '@' || value.front() == '\t' || value.front() == '\r');
    const bool quoted = value.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted)
        out.push_back('"');
    if (formula)
        out.push_back('\'');
    for (const char c : value) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    if (quoted)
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
    appendField(row.path, out);
    out.push_back(',');
    if (row.element)
        out.append(std::to_string(row.element));
    out.push_back(',');
    appendField(row.text, out);
    out.append("\r\n");
}

} // namespace lindenmoor
