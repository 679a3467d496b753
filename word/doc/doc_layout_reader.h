#pragma once

namespace lindenmoor {

class CompoundFile;
class LayoutSink;

// Tells builder a Word 97-2003 document's main text with its own formatting: page width,
// margins, gutter and columns of each section; paragraph indents and tab stops, fonts (through
// the font table), sizes and the other character properties that change widths, through the
// style sheet; table cells in the widths their rows define, nested tables too; list labels.
// Throws Error as the text reader does.
void readWordBinaryLayout(const CompoundFile& file, LayoutSink& builder);

} // namespace lindenmoor
