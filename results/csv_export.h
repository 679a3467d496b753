#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lindenmoor {

// One result as a spreadsheet row: where it came from and what it is.
struct CsvRow {
    std::string_view path; // the document; empty when not known
    std::size_t element = 0; // the paragraph or line number within it; 0 when none
    std::string_view text;
    // The path's bytes as they are, also when they are not UTF-8, so that a script can open
    // the file again; otherwise such bytes show as replacement characters.
    bool pathAsGiven = false;
};

// Results as CSV for spreadsheets (RFC 4180): the header "path,number,text", then one row
// per result: the document's path, the paragraph or line number within it (empty when none)
// and the text. A field is quoted where it holds a
// comma, a quote, CR or LF (quotes doubled, line ends kept inside the quotes); rows end with
// CR LF. A field a spreadsheet would take for a formula (starting with "=", "+", "-", "@",
// tab or CR) gets an apostrophe in front. UTF-8, the file starting with a byte-order mark so
// that spreadsheet programs read it as such.
void appendCsvStart(std::string& out);
void appendCsvRow(const CsvRow& row, std::string& out);

} // namespace lindenmoor
