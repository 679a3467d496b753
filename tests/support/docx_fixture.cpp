/*
 * Test helpers for files on disk: writeFile and readFile move whole byte strings in binary mode,
 * and TemporaryFolder makes a fresh folder under the system's temporary folder that its destructor
 * removes with everything in it.
 */
#include "tests/support/docx_fixture.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace lindenmoor::fixture {

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // This catches both a failed open and a failed write, since either leaves the stream failed.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TemporaryFolder::TemporaryFolder()
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the random name is already taken, so up to 100 names are
    // tried before giving up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("lindenmoor-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryFolder::file(const std::string& name) const
{
    return m_path + "/" + name;
}

} // namespace lindenmoor::fixture
