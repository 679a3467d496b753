#pragma once

#include "word/model/document_properties.h"

#include <string_view>

namespace lindenmoor {

// The properties an RTF document stores in its information group ({\info ...}): title,
// subject, author, operator (who saved it last), company, manager, category, keywords,
// comments, the creation and revision times, the version and the page, word and character
// counts. Text in the document's code page or \u escapes; times are local, with no zone.
// Throws Error when the file is cut short before that group ends.
DocumentProperties readRtfProperties(std::string_view bytes);

} // namespace lindenmoor
