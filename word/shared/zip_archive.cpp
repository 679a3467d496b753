/*
 * Reads the parts of a zip archive held in memory through libzip, and builds new archives whose
 * entries are stored uncompressed. A reader states its entry once, checks the stated size against
 * the part limit, the document budget and the compression ratio, and then picks one of four ways
 * to read: a whole-part inflate with libdeflate into one buffer, a streamed zlib inflate of the
 * raw packed bytes, a raw read of stored bytes, or libzip's own decoding for encrypted entries and
 * other methods. Every streamed read passes through account, which keeps the same limits as bytes
 * arrive, and the end of the stream triggers checkComplete, which compares the size and the CRC.
 * ZipArchive owns the libzip handle and hands out readers, fingerprints and whole contents.
 */
#include "word/shared/zip_archive.h"

#include "common/memory_use.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace lindenmoor {

namespace {

// These are the errors libzip gives for an entry with no usable password or an unsupported
// encryption; open reports them as a protected document rather than as damage.
bool isPasswordError(int code)
{
    return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP;
}

// One decompressor per thread, made when first needed.
libdeflate_decompressor& decompressor()
{
    // The decompressor is made on a thread's first call and freed when that thread exits. If that
    // first allocation fails, made stays null and every later call on the thread throws again.
    thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        made(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!made)
        throw std::bad_alloc();
    return *made;
}

} // namespace

// The zlib stream of a part inflated as it is read, with the packed bytes it reads from.
struct ZipEntryReader::Inflater {
    static constexpr std::size_t kPackedChunk = 64 * 1024;

    Inflater()
    {
        // Negative window bits make zlib take raw Deflate with no zlib header, which is the form
        // the packed bytes of a zip entry have.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream stream{};
    std::unique_ptr<char[]> packed = std::make_unique_for_overwrite<char[]>(kPackedChunk);
    // This is set once zip_fread returns 0. From then on, empty input before the stream's end
    // means the data is cut short.
    bool packedEnded = false;
};

ZipEntryReader::ZipEntryReader(
    zip* archive, std::size_t archiveBytes, std::uint64_t index, std::string name)
    : m_name(std::move(name))
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool stated = zip_stat_index(archive, index, 0, &stat) == 0;
    // A stat field is used only when the call succeeded and libzip marks every bit asked for as
    // valid.
    const auto has = [&](zip_uint64_t fields) { return stated && (stat.valid & fields) == fields; };
    if (has(ZIP_STAT_COMP_SIZE))
        m_packed = static_cast<std::size_t>(std::min<zip_uint64_t>(stat.comp_size, SIZE_MAX));
    if (has(ZIP_STAT_SIZE)) {
        // The part limit is checked on the 64-bit value, before it is narrowed to size_t.
        if (stat.size > limits::kMaxPartBytes)
            throwDamaged(m_name + " states that it unpacks to " + std::to_string(stat.size >> 20)
                + " MiB, more than the limit of " + std::to_string(limits::kMaxPartBytes >> 20)
                + " MiB for a part");
        m_statedSize = static_cast<std::size_t>(stat.size);
        checkStatedSize(*m_statedSize);
    }
    if (has(ZIP_STAT_CRC))
        m_statedCrc = stat.crc;
    // A plain entry has a known method and packed size, no encryption, and a packed size no larger
    // than the whole archive. The last rule also bounds the packed buffer that inflateWhole
    // allocates.
    const bool plain = has(ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_COMP_SIZE)
        && stat.encryption_method == ZIP_EM_NONE && stat.comp_size <= archiveBytes;
    // libdeflate inflates in one call into a buffer of exactly the stated size, so this path needs
    // both the size and the CRC, and the size must be within kMaxWholeInflateBytes.
    if (plain && stat.comp_method == ZIP_CM_DEFLATE && m_statedSize && m_statedCrc
        && *m_statedSize <= kMaxWholeInflateBytes) {
        inflateWhole(archive, index, m_packed, *m_statedSize, *m_statedCrc);
        return;
    }
    if (plain && stat.comp_method == ZIP_CM_DEFLATE) {
        m_kind = Kind::Inflated;
        m_inflater = std::make_unique<Inflater>();
        // With raw set, libzip hands over the packed bytes unchanged; readInflated inflates them
        // and keeps the CRC itself.
        open(archive, index, true);
    } else if (plain && stat.comp_method == ZIP_CM_STORE) {
        m_kind = Kind::Stored;
        open(archive, index, true);
    } else {
        m_kind = Kind::Decoded; // libzip decrypts or unpacks the method, and checks the sum
        open(archive, index, false);
    }
}

ZipEntryReader::~ZipEntryReader()
{
    if (m_file)
        zip_fclose(m_file);
}

void ZipEntryReader::open(zip* archive, std::uint64_t index, bool raw)
{
    m_file = zip_fopen_index(archive, index, raw ? ZIP_FL_COMPRESSED : 0);
    if (m_file)
        return;
    const int code = zip_error_code_zip(zip_get_error(archive));
    if (isPasswordError(code))
        throwProtected();
    throwDamaged(m_name + ": " + zip_error_strerror(zip_get_error(archive)));
}

// Dividing by at least 1 keeps an unknown packed size of 0 from dividing by zero. For example, a
// stated 5,000,000 bytes from 1,000 packed gives a ratio of 5000, which is then compared with
// kMaxCompressionRatio once the size passes kCompressionRatioFloor.
void ZipEntryReader::checkStatedSize(std::size_t size) const
{
    if (const ReadingBudget* budget = ReadingBudget::current();
        budget && size > budget->limits().unpackedBytes)
        throwDamaged(m_name + " states that it unpacks to " + std::to_string(size >> 20)
            + " MiB, more than the limit of " + std::to_string(budget->limits().unpackedBytes >> 20)
            + " MiB for a document");
    if (size > limits::kCompressionRatioFloor
        && size / std::max<std::size_t>(m_packed, 1) > limits::kMaxCompressionRatio)
        throwDamaged(m_name + " states that it unpacks to more than "
            + std::to_string(limits::kMaxCompressionRatio)
            + " times its packed size, the limit of the compression ratio (a zip bomb?)");
}

void ZipEntryReader::inflateWhole(
    zip* archive, std::uint64_t index, std::size_t packed, std::size_t size, std::uint32_t crc)
{
    // The budget refuses a part before room is made for it.
    account(size, packed);
    BudgetedBytes packedMemory(packed);
    m_wholeMemory.resize(size);
    zip_file* raw = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!raw)
        throwDamaged(m_name + ": " + zip_error_strerror(zip_get_error(archive)));
    // Both buffers are written whole before they are read: they need not be cleared first.
    const auto deflated = std::make_unique_for_overwrite<char[]>(packed);
    // Any count other than packed, including an error, means the packed bytes are cut short.
    const zip_int64_t got = zip_fread(raw, deflated.get(), packed);
    zip_fclose(raw);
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
    case LIBDEFLATE_SHORT_OUTPUT:
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        throwDamaged(m_name + " does not unpack to the size the archive states");
    default:
        throwDamaged(m_name + ": the packed data is not valid (Deflate)");
    }
    // The CRC is computed over the whole output, starting from 0.
    if (libdeflate_crc32(0, m_whole.get(), m_wholeSize) != crc)
        throwDamaged(m_name + ": the unpacked data does not match its checksum (CRC error)");
    m_kind = Kind::Whole;
}

std::size_t ZipEntryReader::read(char* to, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (m_kind) {
    case Kind::Whole: {
        // m_wholeAt never passes m_wholeSize, so this cannot underflow, and a read at the end
        // gives 0.
        const std::size_t given = std::min(size, m_wholeSize - m_wholeAt);
        std::memcpy(to, m_whole.get() + m_wholeAt, given);
        m_wholeAt += given;
        return given;
    }
    case Kind::Inflated:
        return readInflated(to, size);
    case Kind::Stored:
    case Kind::Decoded:
        return readPacked(to, size);
    }
    return 0;
}

std::size_t ZipEntryReader::readInflated(char* to, std::size_t size)
{
    if (m_ended)
        return 0;
    z_stream& stream = m_inflater->stream;
    // avail_out is 32-bit, so a request above 1 GiB is given at most 1 GiB.
    const auto room = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    stream.next_out = reinterpret_cast<Bytef*>(to);
    stream.avail_out = room;
    // The loop runs while nothing has been written. It returns as soon as inflate gives any
    // output, so a call may give fewer bytes than asked for without being at the end.
    while (stream.avail_out == room) {
        if (stream.avail_in == 0 && !m_inflater->packedEnded) {
            const zip_int64_t got
                = zip_fread(m_file, m_inflater->packed.get(), Inflater::kPackedChunk);
            if (got < 0)
                throwDamaged(m_name + ": " + zip_error_strerror(zip_file_get_error(m_file)));
            m_inflater->packedEnded = got == 0;
            stream.next_in = reinterpret_cast<Bytef*>(m_inflater->packed.get());
            stream.avail_in = static_cast<uInt>(got);
        }
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            m_ended = true;
            break;
        }
        // Z_BUF_ERROR means inflate made no progress. With the packed bytes used up and no stream
        // end, the data is cut short; otherwise the loop fetches more input.
        if (status == Z_BUF_ERROR && m_inflater->packedEnded && stream.avail_in == 0)
            throwDamaged(m_name + ": the packed data is cut short");
        if (status != Z_OK && status != Z_BUF_ERROR)
            throwDamaged(m_name + ": the packed data is not valid (Deflate)");
    }
    const std::size_t got = room - stream.avail_out;
    m_crc = libdeflate_crc32(m_crc, to, got);
    // total_in counts the packed bytes consumed so far, so the ratio is checked as the part grows.
    account(got, stream.total_in);
    if (m_ended)
        checkComplete();
    return got;
}

std::size_t ZipEntryReader::readPacked(char* to, std::size_t size)
{
    if (m_ended)
        return 0;
    const zip_int64_t got = zip_fread(m_file, to, size);
    if (got < 0)
        throwDamaged(m_name + ": " + zip_error_strerror(zip_file_get_error(m_file)));
    const auto bytes = static_cast<std::size_t>(got);
    if (m_kind == Kind::Stored) {
        m_crc = libdeflate_crc32(m_crc, to, bytes);
        // A stored part's packed bytes are its unpacked bytes, so the running total after this
        // read serves as the packed count.
        account(bytes, m_total + bytes);
    } else {
        // libzip gives no count of the packed bytes it used: the whole part's stands in.
        account(bytes, m_packed);
    }
    // zip_fread gives 0 only at the end, and that is when the size and the sum are checked.
    if (bytes == 0) {
        m_ended = true;
        checkComplete();
    }
    return bytes;
}

// The checks run in order: the stated size, the part limit, the ratio, and then the document's
// budget. For example, 1,000,000 bytes unpacked from 1,000 packed gives a quotient of 1000,
// checked only once the total passes kCompressionRatioFloor.
void ZipEntryReader::account(std::size_t got, std::size_t packedSoFar)
{
    m_total += got;
    if (m_statedSize && m_total > *m_statedSize)
        throwDamaged(m_name + " unpacks to more than the size the archive states");
    if (m_total > limits::kMaxPartBytes)
        throwDamaged(m_name + " unpacks to more than the limit of "
            + std::to_string(limits::kMaxPartBytes >> 20) + " MiB for a part");
    if (m_total > limits::kCompressionRatioFloor
        && m_total / std::max<std::size_t>(packedSoFar, 1) > limits::kMaxCompressionRatio)
        throwDamaged(m_name + " unpacks to more than "
            + std::to_string(limits::kMaxCompressionRatio)
            + " times its packed size, the limit of the compression ratio (a zip bomb?)");
    if (ReadingBudget* budget = ReadingBudget::current())
        budget->unpack(got);
}

void ZipEntryReader::checkComplete() const
{
    if (m_statedSize && m_total != *m_statedSize)
        throwDamaged(m_name + " does not unpack to the size the archive states");
    // m_crc is kept only by the Stored and Inflated reads; a Whole reader checked its sum when it
    // was made and never reaches here.
    if (m_kind != Kind::Decoded && m_statedCrc && m_crc != *m_statedCrc)
        throwDamaged(m_name + ": the unpacked data does not match its checksum (CRC error)");
}

ZipArchive::ZipArchive(std::string_view bytes)
    : m_bytes(bytes.size())
{
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source does not own bytes, so the caller's buffer must outlive the archive.
    // m_bytes keeps the size to bound the packed sizes that entries state.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        // zip_open_from_source takes over the source only when it succeeds; on failure the source
        // is still ours to free.
        if (source)
            zip_source_free(source);
        throwDamaged("not a readable zip archive (" + why + ")");
    }
    zip_error_fini(&error);
    if (zip_get_num_entries(m_archive, 0) > static_cast<zip_int64_t>(limits::kMaxZipEntries)) {
        // The destructor does not run when the constructor throws, so the handle is discarded
        // here.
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
    // The copy supplies the NUL terminator libzip needs, and names match without regard to case.
    const zip_int64_t index = zip_name_locate(m_archive, terminated.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

std::uint64_t ZipArchive::entryCount() const
{
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    // An error count of -1 is reported as an empty archive.
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

ZipEntryReader ZipArchive::open(std::uint64_t index) const
{
    const char* name = zip_get_name(m_archive, index, 0);
    // An entry with no name is called "entry N" in messages.
    return ZipEntryReader(
        m_archive, m_bytes, index, name ? name : "entry " + std::to_string(index));
}

// The fingerprint is the method, the size and the CRC, then the raw packed bytes, for example
// "8:1200:305419896:" followed by the data. An empty string means no fingerprint: a field is
// missing, the packed size is above maxPacked or the archive, or the read fails.
std::string ZipArchive::fingerprint(std::uint64_t index, std::size_t maxPacked) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeds
        = ZIP_STAT_COMP_SIZE | ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    if (zip_stat_index(m_archive, index, 0, &stat) != 0 || (stat.valid & kNeeds) != kNeeds
        || stat.comp_size > maxPacked || stat.comp_size > m_bytes)
        return {};
    std::string print = std::to_string(stat.comp_method) + ':' + std::to_string(stat.size) + ':'
        + std::to_string(stat.crc) + ':';
    const std::size_t head = print.size();
    print.resize(head + static_cast<std::size_t>(stat.comp_size));
    zip_file* raw = zip_fopen_index(m_archive, index, ZIP_FL_COMPRESSED);
    if (!raw)
        return {};
    const zip_int64_t got = zip_fread(raw, print.data() + head, stat.comp_size);
    zip_fclose(raw);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.comp_size)
        return {};
    return print;
}

std::string ZipArchive::readAll(std::uint64_t index, BudgetedBytes* memory) const
{
    ZipEntryReader entry = open(index);
    std::string bytes;
    if (const auto whole = entry.whole()) {
        if (memory)
            memory->atLeast(whole->size());
        bytes.assign(*whole);
        return bytes;
    }
    // Otherwise the part is read in 16 KiB chunks, each growth passing through growWithin against
    // the caller's memory or a local one.
    char chunk[16 * 1024];
    BudgetedBytes ownMemory;
    while (const std::size_t got = entry.read(chunk, sizeof chunk)) {
        growWithin(bytes, got, memory ? *memory : ownMemory);
        bytes.append(chunk, got);
    }
    return bytes;
}

namespace {

// This frees whatever is still held when storedZipArchive throws.
struct ArchiveWriting {
    zip_source_t* buffer = nullptr;
    zip_t* archive = nullptr;

    ~ArchiveWriting()
    {
        if (archive)
            zip_discard(archive);
        if (buffer)
            zip_source_free(buffer);
    }
};

[[noreturn]] void throwNotWritten(const std::string& why)
{
    throwDamaged("the parts cannot be put together (" + why + ")");
}

} // namespace

std::string storedZipArchive(const std::vector<ZipEntry>& entries)
{
    ArchiveWriting writing;
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source, opened with ZIP_TRUNCATE, starts a new archive in memory.
    writing.buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (writing.buffer)
        writing.archive = zip_open_from_source(writing.buffer, ZIP_TRUNCATE, &error);
    if (!writing.archive) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throwNotWritten(why);
    }
    zip_error_fini(&error);
    zip_source_keep(writing.buffer); // kept past zip_close(), which writes into it
    for (const ZipEntry& entry : entries) {
        // With freep 0 the source refers to entry.content without owning it; entries must stay
        // unchanged until zip_close reads them.
        zip_source_t* content
            = zip_source_buffer(writing.archive, entry.content.data(), entry.content.size(), 0);
        const zip_int64_t index = content
            ? zip_file_add(writing.archive, entry.name.c_str(), content, ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            // A source that zip_file_add refused is still ours to free.
            if (content)
                zip_source_free(content);
            throwNotWritten(entry.name + ": " + zip_strerror(writing.archive));
        }
        // The entry is stored rather than deflated.
        zip_set_file_compression(
            writing.archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(writing.archive) != 0)
        throwNotWritten(zip_strerror(writing.archive));
    // zip_close freed the archive on success, so the guard must not discard it again.
    writing.archive = nullptr;

    zip_stat_t stat;
    zip_stat_init(&stat);
    // After the close, the kept buffer source holds the written archive. Its stated size sizes the
    // string, and one read copies it out.
    if (zip_source_stat(writing.buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || zip_source_open(writing.buffer) != 0)
        throwNotWritten(zip_error_strerror(zip_source_error(writing.buffer)));
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = zip_source_read(writing.buffer, bytes.data(), bytes.size());
    zip_source_close(writing.buffer);
    if (got != static_cast<zip_int64_t>(bytes.size()))
        throwNotWritten("the archive was not written whole");
    return bytes;
}

} // namespace lindenmoor
