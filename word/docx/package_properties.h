#pragma once

#include "word/model/document_properties.h"

namespace lindenmoor {

class ZipArchive;

// The properties a WordprocessingML package stores: its core properties (title, subject,
// creator, keywords, description, category, last modified by, revision, created, modified)
// and its extended ones (application, company, manager, template and the counts).
DocumentProperties readPackageProperties(const ZipArchive& package);

} // namespace lindenmoor
