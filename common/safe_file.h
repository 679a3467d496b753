#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// Writes a file so that it is whole or not there at all: the bytes go to a new file beside
// the target, which replaces the target only when commit() has written everything. Until
// then an existing file of that name keeps its content; a writer dropped before commit()
// removes what it wrote. Throws Error with the reason (no such folder, no permission, disk
// full) when the file cannot be made, written or put in place.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    void flush();
    void discard() noexcept;

    std::string m_path;
    std::string m_temporaryPath;
    std::string m_buffer;
    int m_descriptor = -1;
};

} // namespace lindenmoor
