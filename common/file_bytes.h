#pragma once

#include <cstddef>
#include <string>

namespace lindenmoor {

class BudgetedBytes;

// The whole content of the regular file at path, however long the path (a link to one is
// followed). Throws Error
// saying plainly why it cannot be had: missing, a folder, something that is not a file (a
// named pipe, a device, a socket), no permission, larger than limit bytes. Never waits for
// a writer or a device: what is not a regular file is refused before anything is read.
// memory, when given, is grown to the room the bytes take before it is made (and throws as
// BudgetedBytes does).
std::string readFileBytes(
    const std::string& path, std::size_t limit, BudgetedBytes* memory = nullptr);

// What kind of thing mode (st_mode) names, for reports: "a named pipe", "a device", ...
const char* describeFileKind(unsigned mode) noexcept;

} // namespace lindenmoor
