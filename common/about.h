#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lindenmoor {

using LibraryVersions = std::vector<std::pair<std::string, std::string>>; // (name, version)

// The libraries the core reads and lays out documents with, at the versions running now.
LibraryVersions libraryVersions();

// What the program says about itself, lines ended by LF: its name and version, what it does,
// its copyright and licence, and the libraries it runs with (a front-end's own first).
std::string aboutText(const LibraryVersions& frontEndLibraries = {});

} // namespace lindenmoor
