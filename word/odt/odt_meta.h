#pragma once

#include "word/model/document_properties.h"

#include <string_view>

namespace lindenmoor {

class ZipArchive;

// The properties OpenDocument stores in its meta part (meta.xml of a package, office:meta of
// a flat .fodt): title, subject, description, keywords, the first and the last author, the
// creation and last save dates, editing cycles (the revision), the generator and the counts
// of its document statistics.
DocumentProperties readOpenDocumentProperties(const ZipArchive& package);
DocumentProperties readFlatOpenDocumentProperties(std::string_view bytes);

} // namespace lindenmoor
