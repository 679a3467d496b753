#include "word/zip_archive.h"

#include "word/read_errors.h"
#include "word/reader_limits.h"

#include <zip.h>

#include <algorithm>

namespace lindenmoor {

namespace {

bool isPasswordError(int code)
{
    return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP;
}

} // namespace

ZipEntryReader::ZipEntryReader(
    zip* archive, std::uint64_t index, std::string name, std::size_t& packageTotal)
    : m_name(std::move(name))
    , m_packageTotal(packageTotal)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE))
        m_packed = static_cast<std::size_t>(stat.comp_size);
    m_file = zip_fopen_index(archive, index, 0);
    if (!m_file) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        if (isPasswordError(code))
            throwProtected();
        throwDamaged(m_name + ": " + zip_error_strerror(zip_get_error(archive)));
    }
}

ZipEntryReader::~ZipEntryReader()
{
    if (m_file)
        zip_fclose(m_file);
}

std::size_t ZipEntryReader::read(char* to, std::size_t size)
{
    const zip_int64_t got = zip_fread(m_file, to, size);
    if (got < 0)
        throwDamaged(m_name + ": " + zip_error_strerror(zip_file_get_error(m_file)));
    m_total += static_cast<std::size_t>(got);
    m_packageTotal += static_cast<std::size_t>(got);
    if (m_total > limits::kMaxPartBytes)
        throwDamaged(m_name + " unpacks to more than the limit of "
            + std::to_string(limits::kMaxPartBytes >> 20) + " MiB for a part");
    if (m_packageTotal > limits::kMaxPackageBytes)
        throwDamaged("the parts read unpack to more than the limit of "
            + std::to_string(limits::kMaxPackageBytes >> 20) + " MiB for a document");
    if (m_total > limits::kCompressionRatioFloor
        && m_total / std::max<std::size_t>(m_packed, 1) > limits::kMaxCompressionRatio)
        throwDamaged(m_name + " unpacks to more than "
            + std::to_string(limits::kMaxCompressionRatio)
            + " times its packed size, the limit of the compression ratio (a zip bomb?)");
    return static_cast<std::size_t>(got);
}

ZipArchive::ZipArchive(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (source)
            zip_source_free(source);
        throwDamaged("not a readable zip archive (" + why + ")");
    }
    zip_error_fini(&error);
    if (zip_get_num_entries(m_archive, 0) > static_cast<zip_int64_t>(limits::kMaxZipEntries)) {
        zip_discard(m_archive);
        throwDamaged(
            "the archive holds more than " + std::to_string(limits::kMaxZipEntries) + " entries");
    }
}

ZipArchive::~ZipArchive()
{
    zip_discard(m_archive);
}

std::optional<std::uint64_t> ZipArchive::find(std::string_view name) const
{
    const std::string terminated(name);
    const zip_int64_t index = zip_name_locate(m_archive, terminated.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

std::uint64_t ZipArchive::entryCount() const
{
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

ZipEntryReader ZipArchive::open(std::uint64_t index) const
{
    const char* name = zip_get_name(m_archive, index, 0);
    return ZipEntryReader(
        m_archive, index, name ? name : "entry " + std::to_string(index), m_unpacked);
}

std::string ZipArchive::readAll(std::uint64_t index) const
{
    ZipEntryReader entry = open(index);
    std::string bytes;
    char chunk[16 * 1024];
    while (const std::size_t got = entry.read(chunk, sizeof chunk))
        bytes.append(chunk, got);
    return bytes;
}

} // namespace lindenmoor
