#pragma once

namespace lindenmoor {

class CompoundFile;
class LayoutSink;

// Tells builder the main text of a Word binary document (Word 6.0 to 2003) with its own
// formatting: page width, margins, gutter and columns of each section; paragraph indents and
// tab stops, fonts (through the font table), sizes and the other character properties that
// change widths, through the style sheet; table cells in the widths their rows define, nested
// tables too; list labels (not of Word 6.0/95's paragraph numbering).
// Throws Error as the text reader does.
void readWordBinaryLayout(const CompoundFile& file, LayoutSink& builder);

} // namespace lindenmoor
