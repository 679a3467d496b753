#pragma once

namespace lindenmoor {

class CompoundFile;
class TextSink;

// Reads a Word 97-2003 document (.doc, .dot): the main text and the footnotes, through the
// piece table, leaving out field codes, hidden text and deleted revisions. Throws Error for
// Word 6.0/95 documents, encrypted ones, and damage.
void readWordBinary(const CompoundFile& file, TextSink& sink);

} // namespace lindenmoor
