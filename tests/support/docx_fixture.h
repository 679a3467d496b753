#pragma once

#include "samples/docx_writer.h"

#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::fixture {

using samples::Docx;
using samples::makeDocx;
using samples::makeZip;
using samples::paragraph;

// Writes bytes to path, creating or replacing the file.
void writeFile(const std::string& path, const std::string& bytes);
// The whole content of the file at path; empty when there is none.
std::string readFile(const std::string& path);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const noexcept { return m_path; }
    // path + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

} // namespace lindenmoor::fixture
