#pragma once

#include "word/docx/docx_style_sheet.h"

#include <memory>
#include <vector>

namespace lindenmoor {

class ZipArchive;
struct Relationship;

// The style sheet of a package's main text (related: the main part's relationships), in the
// detail asked for. Documents made from one template hold the parts it is read from byte for
// byte alike: each thread keeps the few sheets of each detail it read last by those parts'
// packed bytes, and a document whose parts are the same gets the sheet without reading them
// again.
std::shared_ptr<const DocxStyleSheet> reusedStyleSheet(const ZipArchive& package,
    const std::vector<Relationship>& related, DocxStyleSheet::Detail detail);

} // namespace lindenmoor
