#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// Where a HYPERLINK field's code points: its address, with "#" and the place in it its \l
// switch names ("HYPERLINK \"https://x.org/a\" \l \"part\"" gives "https://x.org/a#part"; a
// link within the document, "HYPERLINK \l \"_Toc1\"", gives "#_Toc1"). Empty for a code of
// another field, or one that names nothing.
std::string hyperlinkTargetOf(std::string_view code);

} // namespace lindenmoor
