#pragma once

#include <string_view>

namespace lindenmoor {

class LayoutSink;
class ZipArchive;

// Tell builder an OpenDocument text with its own formatting: the page layout of the master
// page in use, paragraph and text properties through the styles' inheritance, list indents and
// labels, table column widths and cell padding. Throw Error as the text reader does.
void readOpenDocumentLayout(const ZipArchive& package, LayoutSink& builder);
void readFlatOpenDocumentLayout(std::string_view bytes, LayoutSink& builder);

} // namespace lindenmoor
