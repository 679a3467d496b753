#pragma once

#include "word/model/document_properties.h"

#include <string_view>

namespace lindenmoor {

// The properties a web page stores: those of Word's o:DocumentProperties, and failing them
// its title and its author, description, keywords and generator meta elements. The bytes are
// in charset, or in what they tell when it is empty (as readHtml() takes them).
DocumentProperties readHtmlProperties(std::string_view bytes, std::string_view charset);

} // namespace lindenmoor
