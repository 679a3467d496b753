#pragma once

#include "word/model/document_properties.h"

namespace lindenmoor {

class CompoundFile;

// The properties a compound file stores in its summary information streams: title, author,
// dates and counts in "\005SummaryInformation", category, manager, company and more counts in
// "\005DocumentSummaryInformation". A stream that is missing, or whose header or tables are
// damaged, gives none of its properties; a property whose value is damaged is left out.
// Damage never throws; NoRoomYet does, as for any read sharing its run's memory.
DocumentProperties readSummaryInformation(const CompoundFile& file);

} // namespace lindenmoor
