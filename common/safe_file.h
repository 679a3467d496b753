#pragma once

#include "common/error.h"
#include "common/temporary_files.h"

#include <string>
#include <string_view>

namespace lindenmoor {

// What a writer does with a file of its name that is there when it starts or when it puts
// its own file in place: Replace it, or Refuse and leave it as it is (for a caller that found
// the name free, or was told not to replace).
enum class IfExists { Replace, Refuse };

// A writer refused to replace the file at path (IfExists::Refuse).
class FileExistsError : public Error {
public:
    explicit FileExistsError(const std::string& path);
    const std::string& path() const noexcept { return m_path; }

private:
    std::string m_path;
};

// Writes a file so that it is whole or not there at all, as desktop programs save: the bytes
// go to a new file beside the target, which takes the target's name only when commit() has
// written everything. Until then an existing file of that name keeps its content; a writer
// dropped before commit(), or a signal that ends the process (with
// removeTemporaryFilesOnSignals()), removes what it wrote.
//
// With IfExists::Refuse, a file of the name that is there at the start, or that appears
// before commit() (made by another program or run), is left as it is: the writer throws
// FileExistsError and removes what it wrote. The name is taken without a moment in which
// another file could be lost (a rename that does not replace, or a second hard link, where
// the file system offers either). With IfExists::Replace, commit() replaces it.
//
// A replaced file's successor has its owner, group and mode. The file is written in place
// instead where that cannot be (only the superuser may give a file another owner, and a user
// only a group of their own), and where the file can be written but its folder cannot:
// truncated when the first bytes are written, then written and synced, so that a failure then
// leaves it incomplete. When the file itself cannot be written either, nothing is written.
// Hard links are not followed: the name written gets the new file, and the file's other names
// keep the old content. Access lists and extended attributes of a replaced file are not kept.
//
// Where the target is a symbolic link, the file it leads to is written and the link stays a
// link. What is not a regular file (a device such as /dev/null, a named pipe, a terminal) is
// never replaced: it is written to directly, as a shell redirection would.
//
// Throws Error with the reason (no such folder, no permission, disk full) when the file cannot
// be made, written or put in place.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path, IfExists ifExists = IfExists::Replace);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(std::string_view bytes);
    void commit();

    // Why path could not be written as a writer that replaces would write it (no such folder,
    // a folder, no permission), checked without changing anything; empty when it could. A
    // device or pipe is taken on trust.
    static std::string whyNotWritable(const std::string& path);

private:
    enum class Mode { Replace, InPlace, Direct };

    void openDirect(int flags);
    void openInPlaceOfReplacement();
    void putInPlace();
    void flush();
    void discard() noexcept;

    std::string m_path; // as given
    std::string m_target; // Replace: the file replaced, the path with its links followed
    std::string m_temporaryPath; // Replace: the new file, renamed over m_target by commit()
    RemovedOnSignal m_removedOnSignal; // m_temporaryPath, while it is there
    std::string m_buffer;
    IfExists m_ifExists;
    Mode m_mode = Mode::Replace;
    bool m_truncated = false; // InPlace: the old content is gone
    int m_descriptor = -1;
};

} // namespace lindenmoor
