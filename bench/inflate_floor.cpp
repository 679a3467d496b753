// The floor under reading .docx files: open each package and merely inflate the parts the
// reader reads, without parsing them: through the reader's own zip code (libdeflate, each
// part at once), or with --zlib through libzip's streaming zlib, as the reader once did.
// Usage: inflate_floor [--jobs N] [--zlib] FOLDER

#include "common/file_bytes.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <zip.h>

using namespace lindenmoor;

namespace {

// The package parts both functions inflate, in this order. A part that is absent from a package is
// skipped, so the byte total counts only the parts that are present.
constexpr const char* kParts[] = {"[Content_Types].xml", "_rels/.rels",
    "word/_rels/document.xml.rels", "word/document.xml", "word/footnotes.xml", "word/styles.xml"};

// Each part streamed through libzip's zlib in chunks.
std::size_t inflateWithZlib(const std::string& path)
{
    // The whole package is read into memory first. The second argument, 1 << 30 = 1,073,741,824
    // bytes, is the size limit passed to readFileBytes.
    const std::string bytes = readFileBytes(path, std::size_t{1} << 30);
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip borrows the buffer and does not free it, so bytes must outlive the
    // archive. It does, because both live until the function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // The error text is never reported: a package that cannot be opened simply counts 0 bytes.
    zip_error_fini(&error);
    if (!archive) {
        // When zip_open_from_source fails, the caller still owns the source and must free it. Once
        // the open succeeds, the archive owns it and zip_discard releases it.
        if (source)
            zip_source_free(source);
        return 0;
    }
    std::size_t total = 0;
    char chunk[64 * 1024];
    for (const char* part : kParts) {
        // ZIP_FL_NOCASE matches names ignoring case. A part that is not found, or that cannot be
        // opened, is passed over without error.
        const zip_int64_t index = zip_name_locate(archive, part, ZIP_FL_NOCASE);
        zip_file_t* file = index < 0 ? nullptr : zip_fopen_index(archive, index, 0);
        if (!file)
            continue;
        // zip_fread returns the byte count, 0 at the end and -1 on error, and the loop stops on
        // both. A damaged part therefore adds whatever was inflated before the error.
        for (zip_int64_t got; (got = zip_fread(file, chunk, sizeof chunk)) > 0;)
            total += static_cast<std::size_t>(got);
        zip_fclose(file);
    }
    // The archive is opened read-only, so it is closed without writing anything back.
    zip_discard(archive);
    return total;
}

// Counts the inflated bytes of each found part, read through a ZipEntryReader in 64 KiB chunks
// until read returns 0. main sums these totals over every file.
std::size_t inflate(const std::string& path)
{
    const std::string bytes = readFileBytes(path, std::size_t{1} << 30);
    const ZipArchive package(bytes);
    std::size_t total = 0;
    char chunk[64 * 1024];
    for (const char* part : kParts) {
        const auto index = package.find(part);
        if (!index)
            continue;
        ZipEntryReader entry = package.open(*index);
        while (const std::size_t got = entry.read(chunk, sizeof chunk))
            total += got;
    }
    return total;
}

} // namespace

int main(int argc, char* argv[])
{
    unsigned jobs = 1;
    bool zlib = false;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        // A trailing --jobs with no value fails the i + 1 < argc test and becomes the folder. A
        // value of 0, or a non-number (atoi gives 0), becomes 1. Any other argument, unknown
        // options included, replaces the folder, so the last one wins.
        if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc)
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--zlib") == 0)
            zlib = true;
        else
            folder = argv[i];
    }
    if (!folder) {
        std::fprintf(stderr, "usage: inflate_floor [--jobs N] [--zlib] FOLDER\n");
        return 2;
    }
    std::vector<std::string> files;
    // Only the folder's own entries are taken, with no descent into subfolders. The extension test
    // is case-sensitive, so a name ending ".DOCX" is left out.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".docx")
            files.push_back(entry.path().string());
    // Sorting gives every run the same order of files to hand out.
    std::sort(files.begin(), files.end());

    // Each worker takes the next index by atomic post-increment, so every file goes to exactly one
    // worker. A worker ends once its index passes the last file.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> bytes{0};
    // The clock starts after the folder is listed, so the listing is not timed.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < files.size(); i = next++)
                bytes += zlib ? inflateWithZlib(files[i]) : inflate(files[i]);
        });
    for (std::thread& worker : workers)
        worker.join();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Three space-separated fields for scripts: the number of files, the seconds with six
    // decimals, and the total inflated bytes.
    std::printf("%zu %.6f %zu\n", files.size(), seconds, bytes.load());
    return 0;
}
