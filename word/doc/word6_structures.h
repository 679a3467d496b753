#pragma once

#include "word/doc/doc_structures.h"

#include <string>
#include <string_view>
#include <vector>

// Word 6.0 and Word 95 documents, read into the structures of Word 97: their file information
// block, their one-byte property modifiers given the two-byte codes Word 97 has for them, and
// their style sheet.
namespace lindenmoor::doc {

// Whether the WordDocument stream is of Word 6.0 or Word 95, in any language edition.
bool isWord6(std::string_view document);

// The file information block of a Word 6.0/95 document. Throws Error for damage.
Fib readWord6Fib(std::string_view document);

// Appends the Word 97 form of a Word 6.0/95 grpprl to out: each modifier Word 97 has under
// its own code, with its operand as Word 97 lays it out; modifiers with no such code are left
// out. A grpprl cut short ends where it is cut.
void appendWord97Grpprl(std::string_view word6, std::string& out);

// The name and formatting of a Word 6.0/95 style, whose fixed part (baseSize bytes) is read:
// its properties in their Word 97 form, kept in translated.
void readWord6StyleFormatting(
    std::string_view entry, std::size_t baseSize, Style& style, TranslatedProperties& translated);

// Each section's sprmSGprfIhdt: which headers and footers it has stories of its own for.
// A section table that cannot be read gives none.
std::vector<unsigned> word6HeaderFlags(std::string_view document, const Fib& fib);

// The Windows code page of a language (lid): that of 8-bit text whose font names no
// character set of its own.
int codePageOfLanguage(unsigned lid);

} // namespace lindenmoor::doc
