#pragma once

#include <cstddef>
#include <string>

namespace lindenmoor {

// The whole content of the file at path. Throws Error saying plainly why it cannot be had:
// missing, a folder, no permission, larger than limit bytes.
std::string readFileBytes(const std::string& path, std::size_t limit);

} // namespace lindenmoor
