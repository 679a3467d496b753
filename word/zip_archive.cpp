/*
 * Reads the entries of a zip archive held in memory through libzip, unpacking them under limits on
 * size and compression ratio. ZipArchive opens the archive and hands out one ZipEntryReader per
 * entry, passing each its running count of unpacked bytes, so the document-wide limit spans every
 * part read. A reader unpacks a plain Deflate entry in one step with libdeflate into a buffer it
 * then serves from, and streams any other entry through libzip, counting bytes as they come.
 * Password errors throw as protected, other failures as damaged. fingerprint reads an entry's
 * packed bytes without unpacking them.
 */
#include "word/zip_archive.h"

#include "common/memory_use.h"
#include "word/read_errors.h"
#include "word/reader_limits.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace lindenmoor {

namespace {

// The libzip codes for a missing or wrong password and for unsupported encryption; they make an
// open fail as protected rather than damaged.
bool isPasswordError(int code)
{
    return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP;
}

// One decompressor per thread, made when first needed.
libdeflate_decompressor& decompressor()
{
    // thread_local gives each thread its own decompressor, made on that thread's first call and
    // freed with the deleter when the thread ends.
    thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        made(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!made)
        throw std::bad_alloc();
    return *made;
}

} // namespace

ZipEntryReader::ZipEntryReader(zip* archive, std::size_t archiveBytes, std::uint64_t index,
    std::string name, std::size_t& packageTotal)
    : m_name(std::move(name))
    , m_packageTotal(packageTotal)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool stated = zip_stat_index(archive, index, 0, &stat) == 0;
    // The packed size feeds the compression-ratio check in account, which divides by at least 1
    // whatever it holds.
    if (stated && (stat.valid & ZIP_STAT_COMP_SIZE))
        m_packed = static_cast<std::size_t>(stat.comp_size);
    constexpr zip_uint64_t kWholeNeeds = ZIP_STAT_COMP_SIZE | ZIP_STAT_SIZE | ZIP_STAT_CRC
        | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // The one-step path needs every stated field, Deflate without encryption, a size within
    // kMaxWholeInflateBytes and a packed size no larger than the archive itself; anything else is
    // streamed.
    if (stated && (stat.valid & kWholeNeeds) == kWholeNeeds && stat.comp_method == ZIP_CM_DEFLATE
        && stat.encryption_method == ZIP_EM_NONE && stat.size <= kMaxWholeInflateBytes
        && stat.comp_size <= archiveBytes) {
        inflateWhole(archive, index, m_packed, static_cast<std::size_t>(stat.size), stat.crc);
        return;
    }
    // Opened with flags 0, libzip unpacks and decrypts as it reads, so read passes on plain bytes.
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

void ZipEntryReader::inflateWhole(
    zip* archive, std::uint64_t index, std::size_t packed, std::size_t size, std::uint32_t crc)
{
    account(size); // the limits refuse a part before room is made for it
    // Opened raw, libzip hands over the Deflate stream itself and libdeflate does the unpacking.
    zip_file* raw = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!raw)
        throwDamaged(m_name + ": " + zip_error_strerror(zip_get_error(archive)));
    // Both buffers are written whole before they are read: they need not be cleared first.
    const auto deflated = std::make_unique_for_overwrite<char[]>(packed);
    const zip_int64_t got = zip_fread(raw, deflated.get(), packed);
    zip_fclose(raw);
    // A short read means the archive holds fewer packed bytes than its directory states.
    if (got < 0 || static_cast<std::size_t>(got) != packed)
        throwDamaged(m_name + ": the packed data is cut short");
    m_whole = std::make_unique_for_overwrite<char[]>(size);
    m_wholeSize = size;
    preferLargePages(m_whole.get(), size);
    // Without a place for the actual size, anything but exactly the stated size fails.
    switch (libdeflate_deflate_decompress(
        &decompressor(), deflated.get(), packed, m_whole.get(), size, nullptr)) {
    case LIBDEFLATE_SUCCESS:
        break;
    // SHORT_OUTPUT means the stream ended before size bytes, INSUFFICIENT_SPACE that it held more;
    // either way the stated size was wrong.
    case LIBDEFLATE_SHORT_OUTPUT:
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        throwDamaged(m_name + " does not unpack to the size the archive states");
    default:
        throwDamaged(m_name + ": the packed data is not valid (Deflate)");
    }
    // The CRC is taken over the unpacked bytes, starting from libdeflate's initial value 0.
    if (libdeflate_crc32(0, m_whole.get(), m_wholeSize) != crc)
        throwDamaged(m_name + ": the unpacked data does not match its checksum (CRC error)");
    // Set last, so read serves from m_whole only after the size and checksum both passed.
    m_readsWhole = true;
}

std::size_t ZipEntryReader::read(char* to, std::size_t size)
{
    if (m_readsWhole) {
        // At the end given is 0, which readAll takes as the end of the entry. These bytes were
        // already counted by inflateWhole and are not counted again.
        const std::size_t given = std::min(size, m_wholeSize - m_wholeAt);
        std::memcpy(to, m_whole.get() + m_wholeAt, given);
        m_wholeAt += given;
        return given;
    }
    const zip_int64_t got = zip_fread(m_file, to, size);
    if (got < 0)
        throwDamaged(m_name + ": " + zip_error_strerror(zip_file_get_error(m_file)));
    // Streamed bytes are counted as they arrive, so a part is refused as soon as it passes a
    // limit, not after it is whole.
    account(static_cast<std::size_t>(got));
    return static_cast<std::size_t>(got);
}

void ZipEntryReader::account(std::size_t got)
{
    m_total += got;
    // m_packageTotal refers to the archive's counter, so every reader opened from one archive adds
    // to the same total.
    m_packageTotal += got;
    if (m_total > limits::kMaxPartBytes)
        throwDamaged(m_name + " unpacks to more than the limit of "
            + std::to_string(limits::kMaxPartBytes >> 20) + " MiB for a part");
    if (m_packageTotal > limits::kMaxPackageBytes)
        throwDamaged("the parts read unpack to more than the limit of "
            + std::to_string(limits::kMaxPackageBytes >> 20) + " MiB for a document");
    // The ratio is tested only past the floor, so small parts may pack tightly; integer division,
    // packed size at least 1. Example: 5,000,000 bytes unpacked from 1,000 packed gives 5,000,
    // compared with kMaxCompressionRatio.
    if (m_total > limits::kCompressionRatioFloor
        && m_total / std::max<std::size_t>(m_packed, 1) > limits::kMaxCompressionRatio)
        throwDamaged(m_name + " unpacks to more than "
            + std::to_string(limits::kMaxCompressionRatio)
            + " times its packed size, the limit of the compression ratio (a zip bomb?)");
}

ZipArchive::ZipArchive(std::string_view bytes)
    : m_bytes(bytes.size())
{
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip reads the bytes in place and never frees them, so the caller's buffer
    // must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        // A source the archive did not open is still the caller's to free; once opened, the
        // archive owns it.
        if (source)
            zip_source_free(source);
        throwDamaged("not a readable zip archive (" + why + ")");
    }
    zip_error_fini(&error);
    if (zip_get_num_entries(m_archive, 0) > static_cast<zip_int64_t>(limits::kMaxZipEntries)) {
        // The destructor does not run when a constructor throws, so the archive is discarded here.
        zip_discard(m_archive);
        throwDamaged(
            "the archive holds more than " + std::to_string(limits::kMaxZipEntries) + " entries");
    }
}

ZipArchive::~ZipArchive()
{
    // zip_discard also frees the source the archive took over; the archive is read-only, so
    // nothing is written back.
    zip_discard(m_archive);
}

std::optional<std::uint64_t> ZipArchive::find(std::string_view name) const
{
    // libzip needs a NUL-terminated name, which a string_view need not be.
    const std::string terminated(name);
    // ZIP_FL_NOCASE matches names regardless of case.
    const zip_int64_t index = zip_name_locate(m_archive, terminated.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

std::uint64_t ZipArchive::entryCount() const
{
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    // libzip's error value, -1, is reported as no entries.
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

ZipEntryReader ZipArchive::open(std::uint64_t index) const
{
    const char* name = zip_get_name(m_archive, index, 0);
    // An entry without a name is called "entry N" in errors. m_unpacked goes by reference and is
    // the shared document total.
    return ZipEntryReader(
        m_archive, m_bytes, index, name ? name : "entry " + std::to_string(index), m_unpacked);
}

std::string ZipArchive::fingerprint(std::uint64_t index, std::size_t maxPacked) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeds
        = ZIP_STAT_COMP_SIZE | ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    // A missing field, or a packed size over maxPacked or over the archive's own size, gives no
    // fingerprint: the empty string.
    if (zip_stat_index(m_archive, index, 0, &stat) != 0 || (stat.valid & kNeeds) != kNeeds
        || stat.comp_size > maxPacked || stat.comp_size > m_bytes)
        return {};
    // Example: method 8, size 1200 and CRC 1234 start the print as "8:1200:1234:", with the packed
    // bytes after; equal prints mean equal method, size, checksum and packed data.
    std::string print = std::to_string(stat.comp_method) + ':' + std::to_string(stat.size) + ':'
        + std::to_string(stat.crc) + ':';
    const std::size_t head = print.size();
    print.resize(head + static_cast<std::size_t>(stat.comp_size));
    zip_file* raw = zip_fopen_index(m_archive, index, ZIP_FL_COMPRESSED);
    if (!raw)
        return {};
    // The packed bytes are copied without unpacking, so nothing is counted toward the unpacking
    // limits.
    const zip_int64_t got = zip_fread(raw, print.data() + head, stat.comp_size);
    zip_fclose(raw);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.comp_size)
        return {};
    return print;
}

std::string ZipArchive::readAll(std::uint64_t index) const
{
    ZipEntryReader entry = open(index);
    std::string bytes;
    char chunk[16 * 1024];
    // read returns 0 only at the end, which ends the loop; limit and checksum errors throw out of
    // it.
    while (const std::size_t got = entry.read(chunk, sizeof chunk))
        bytes.append(chunk, got);
    return bytes;
}

} // namespace lindenmoor
