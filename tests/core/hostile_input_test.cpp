// Damaged, hostile and odd input: every case ends in an Error saying what is wrong, never a
// crash, a hang, exhausted memory or partial text passed off as whole.

#include "common/error.h"
#include "common/file_bytes.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/failures.h"
#include "word/document_lines.h"
#include "word/document_reader.h"
#include "word/model/document_text_builder.h"
#include "word/shared/reader_limits.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace lindenmoor {
namespace {

using fixture::paragraph;

// The reason a document is refused; empty when it reads.
std::string failureOf(std::string_view bytes)
{
    return fixture::errorOf([&] {
        documentTextFromBytes(bytes);
        // The layout reads the same containers and must refuse the same input.
        documentLinesFromBytes(bytes);
    });
}

std::string readFailure(const std::string& path)
{
    try {
        readDocumentText(path);
        return {};
    } catch (const Error& error) {
        return error.what();
    }
}

bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// A zip written by libzip itself, for what the project's own writer does not make.
std::string libzipArchive(const std::function<void(zip_t*)>& fill)
{
    const fixture::TemporaryFolder folder;
    const std::string path = folder.file("a.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    fill(archive);
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// libzip reads the content when the archive is closed, so it gets a copy of its own.
void addEntry(zip_t* archive, const char* name, const std::string& content)
{
    void* copy = std::malloc(content.size());
    std::memcpy(copy, content.data(), content.size());
    zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
    zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
}

const char* const kPackageRelationships
    = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

const std::string kDocument = fixture::makeDocx({paragraph("Hello") + paragraph("world")});

TEST(HostileInput, DamagedPackagesAreReportedAsDamaged)
{
    ASSERT_EQ(failureOf(kDocument), "");
    EXPECT_TRUE(failureOf(kDocument.substr(0, kDocument.size() / 2))
                    .starts_with("The document is damaged"));

    // The end-of-directory record points the central directory past the file's end.
    std::string badDirectory = kDocument;
    const std::size_t end = badDirectory.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    badDirectory[end + 16] = '\x7F';
    badDirectory[end + 19] = '\x7F';
    EXPECT_TRUE(failureOf(badDirectory).starts_with("The document is damaged"));

    // A package with everything but its main part.
    const std::string withoutMain = libzipArchive([&](zip_t* archive) {
        addEntry(archive, "[Content_Types].xml",
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
        addEntry(archive, "_rels/.rels", kPackageRelationships);
    });
    EXPECT_EQ(
        failureOf(withoutMain), "The document is damaged: the part word/document.xml is missing");

    // Malformed XML in the main part names the part and the byte.
    const std::string malformed = fixture::makeDocx({"<w:p><w:r><w:t>open</w:r></w:p>"});
    EXPECT_TRUE(contains(failureOf(malformed), "word/document.xml"));
}

TEST(HostileInput, EncryptedEntriesAreProtectedNotDamaged)
{
    const std::string encrypted = libzipArchive([](zip_t* archive) {
        addEntry(archive, "[Content_Types].xml", "<Types/>");
        addEntry(archive, "_rels/.rels", kPackageRelationships);
        addEntry(archive, "word/document.xml", "<w:document/>");
        for (zip_uint64_t entry = 0; entry < 3; ++entry)
            zip_file_set_encryption(archive, entry, ZIP_EM_AES_256, "secret");
    });
    EXPECT_EQ(failureOf(encrypted), "The document is password-protected");
}

TEST(HostileInput, ZipBombsStopAtTheCompressionRatioLimit)
{
    // 64 MiB of one letter packs to about 64 KiB: over a thousand to one.
    const std::string bomb = libzipArchive([](zip_t* archive) {
        static const std::string body = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                                        "wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>"
            + std::string(64u << 20, 'a') + "</w:t></w:r></w:p></w:body></w:document>";
        addEntry(archive, "[Content_Types].xml", "<Types/>");
        addEntry(archive, "_rels/.rels", kPackageRelationships);
        addEntry(archive, "word/document.xml", body);
        zip_set_file_compression(archive, 2, ZIP_CM_DEFLATE, 9);
    });
    ASSERT_LT(bomb.size(), 1u << 20);
    const std::string failure = failureOf(bomb);
    EXPECT_TRUE(contains(failure, "the limit of the compression ratio")) << failure;
    EXPECT_TRUE(contains(failure, std::to_string(limits::kMaxCompressionRatio)));
}

// kDocument with a size the central directory states for its main part replaced: the
// unpacked size (at 24 in the entry), or the packed size (at 20).
std::string withStatedSize(
    const std::function<std::uint32_t(std::uint32_t)>& size, std::size_t field = 24)
{
    std::string declared = kDocument;
    const std::string name = "word/document.xml";
    std::size_t central = declared.find("PK\x01\x02");
    while (central != std::string::npos && declared.compare(central + 46, name.size(), name) != 0)
        central = declared.find("PK\x01\x02", central + 4);
    EXPECT_NE(central, std::string::npos);
    std::uint32_t stated = 0;
    for (int i = 3; i >= 0; --i)
        stated = stated << 8 | static_cast<unsigned char>(declared[central + field + i]);
    stated = size(stated);
    for (int i = 0; i < 4; ++i)
        declared[central + field + i] = static_cast<char>(stated >> (8 * i));
    return declared;
}

// A package whose sizes lie about a part it reads by streaming: it gives the whole text of
// the honest package, or says it is damaged; nothing in between.
void expectWholeTextOrDamaged(const std::string& package)
{
    const std::string failure = failureOf(package);
    if (failure.empty())
        EXPECT_EQ(documentTextFromBytes(package), documentTextFromBytes(kDocument));
    else
        EXPECT_TRUE(failure.starts_with("The document is damaged")) << failure;
}

TEST(HostileInput, APartThatDoesNotUnpackToItsStatedSizeIsDamaged)
{
    for (const int off : {-1, +1, -100}) {
        const std::string failure
            = failureOf(withStatedSize([&](std::uint32_t stated) { return stated + off; }));
        EXPECT_TRUE(failure.starts_with("The document is damaged")) << off << ": " << failure;
        EXPECT_TRUE(contains(failure, "word/document.xml")) << failure;
    }
    // A packed size past the archive's end is never given room either: the part streams.
    expectWholeTextOrDamaged(withStatedSize([](std::uint32_t) { return 0xFFFFFFF0u; }, 20));
}

TEST(HostileInput, AHugeDeclaredSizeIsNeverBelieved)
{
    // The central directory claims 2 GB for an entry of a few bytes.
    const std::string declared = withStatedSize([](std::uint32_t) { return 0x80000000u; });
    // A part that big is streamed, never given room by what it claims.
    expectWholeTextOrDamaged(declared);
}

TEST(HostileInput, FilesThatAreNoDocumentSaySo)
{
    EXPECT_EQ(failureOf(std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF", 14)),
        "Not a Word document: the file is a Windows program");
    EXPECT_EQ(
        documentTextFromBytes(""), "\r"); // opened as an empty document, as word processors do

    fixture::TemporaryFolder folder;
    EXPECT_EQ(readFailure(folder.path()), "The path is a folder, not a file");
    EXPECT_EQ(readFailure(folder.file("gone.docx")), "The file does not exist");
    if (geteuid() != 0) { // permissions do not bind the superuser
        const std::string locked = folder.file("locked.docx");
        fixture::writeFile(locked, kDocument);
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        EXPECT_EQ(readFailure(locked), "The file cannot be read: permission denied");
    }
}

// A named pipe would wait for a writer for ever, a device would be read for ever: what is not a
// file is refused at once, before it is read.
TEST(HostileInput, WhatIsNotAFileIsRefusedAtOnce)
{
    fixture::TemporaryFolder folder;
    const std::string pipe = folder.file("pipe.docx");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink(pipe, folder.file("link.docx"));
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.docx"));
    const std::pair<std::string, std::string> cases[] = {
        {pipe, "The path is a named pipe, not a file; only files are read"},
        {folder.file("link.docx"), "The path is a named pipe, not a file; only files are read"},
        {"/dev/zero", "The path is a device, not a file; only files are read"},
        {folder.file("zero.docx"), "The path is a device, not a file; only files are read"},
    };
    for (const auto& [path, expected] : cases) {
        auto failure = std::async(std::launch::async, [path = path] { return readFailure(path); });
        ASSERT_EQ(failure.wait_for(std::chrono::seconds(20)), std::future_status::ready) << path;
        EXPECT_EQ(failure.get(), expected) << path;
        auto lines = std::async(std::launch::async, [path = path] {
            try {
                readDocumentLines(path);
                return std::string();
            } catch (const Error& error) {
                return std::string(error.what());
            }
        });
        ASSERT_EQ(lines.wait_for(std::chrono::seconds(20)), std::future_status::ready) << path;
        EXPECT_EQ(lines.get(), expected) << path;
    }
}

// Signatures of pictures and programs are compared byte for byte, NULs included: text that
// only starts with their letters ("MM/DD", "MMXXIV", "Mz", "ID3 tags") is text.
TEST(HostileInput, TextThatStartsLikeAPictureOrProgramIsText)
{
    for (const std::string prefix : {"MM", "MM*", "II*", "II", "7z", "Rar!", "GIF8", "MZ", "BZh",
             "ID3", "OggS", "fLaC", "%PDF"}) {
        const std::string text = prefix + "/DD and more words\r\nA second line";
        EXPECT_EQ(failureOf(text), "") << prefix;
        EXPECT_EQ(documentTextFromBytes(text), prefix + "/DD and more words\rA second line\r")
            << prefix;
    }
    EXPECT_EQ(failureOf(std::string("MM\0*\0\0\0\x08", 8)),
        "Not a Word document: the file is a TIFF picture");
    EXPECT_EQ(failureOf(std::string("II*\0\x08\0\0\0", 8)),
        "Not a Word document: the file is a TIFF picture");
    EXPECT_EQ(failureOf(std::string("GIF89a\x01\0\x01\0\0\0\0", 13)),
        "Not a Word document: the file is a GIF picture");
    EXPECT_EQ(failureOf("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj"),
        "Not a Word document: the file is a PDF file");
}

TEST(HostileInput, SizesAndCountsStopAtTheirLimits)
{
    // A file past the size limit is refused before any of it is read (the file is sparse).
    fixture::TemporaryFolder folder;
    const std::string huge = folder.file("huge.docx");
    fixture::writeFile(huge, "PK");
    std::filesystem::resize_file(huge, limits::kMaxFileBytes + 1);
    EXPECT_TRUE(readFailure(huge).starts_with("The file is too large to read"))
        << readFailure(huge);

    const std::string crowded = libzipArchive([](zip_t* archive) {
        for (std::size_t i = 0; i <= limits::kMaxZipEntries; ++i)
            zip_file_add(archive, ("e" + std::to_string(i)).c_str(),
                zip_source_buffer(archive, nullptr, 0, 0), 0);
    });
    EXPECT_EQ(failureOf(crowded),
        "The document is damaged: the archive holds more than "
            + std::to_string(limits::kMaxZipEntries) + " entries");
}

// A file is read to its end whatever size it states: exactly, one byte past a read's buffer,
// and a file that states none (the system's own files under /proc).
TEST(HostileInput, AFileIsReadWholeWhateverSizeItStates)
{
    fixture::TemporaryFolder folder;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
             std::size_t{65537}, std::size_t{200000}}) {
        std::string bytes(size, 'x');
        for (std::size_t i = 0; i < size; i += 997)
            bytes[i] = static_cast<char>('a' + i % 26);
        const std::string path = folder.file("f" + std::to_string(size) + ".txt");
        fixture::writeFile(path, bytes);
        EXPECT_EQ(readFileBytes(path, size + 10), bytes) << size;
    }
    if (std::filesystem::exists("/proc/self/status")) {
        ASSERT_EQ(std::filesystem::file_size("/proc/self/status"), 0u);
        EXPECT_TRUE(readFileBytes("/proc/self/status", 1 << 20).starts_with("Name:"));
        EXPECT_THROW(readFileBytes("/proc/self/status", 8), Error);
    }
}

// Each note counts against the text limit as often as the text holds it, and never twice for
// being read and then used.
TEST(HostileInput, TheTextLimitCountsNotesAsTheTextHoldsThem)
{
    const auto build = [](int references) {
        DocumentTextBuilder builder({}, 100);
        builder.text(std::string(40, 'm'));
        for (int i = 0; i < references; ++i)
            builder.footnoteReference("1", true);
        builder.paragraphEnd();
        builder.beginFootnote("1");
        builder.text(std::string(40, 'n'));
        builder.endFootnote();
        return builder.finish();
    };
    // 40 + references + 1 mark, then 41 per use of the note.
    EXPECT_EQ(build(1).size(), 83u);
    try {
        build(2);
        ADD_FAILURE() << "no limit";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "The document's text is larger than the limit of 100 bytes");
    }
}

TEST(HostileInput, TooManyFootnotesStopAtTheirLimit)
{
    DocumentTextBuilder builder;
    const auto addNotes = [&] {
        for (std::size_t i = 0; i <= limits::kMaxFootnotes; ++i) {
            builder.beginFootnote(std::to_string(i));
            builder.endFootnote();
        }
    };
    try {
        addNotes();
        ADD_FAILURE() << "no limit";
    } catch (const Error& error) {
        EXPECT_TRUE(
            contains(error.what(), "the limit of " + std::to_string(limits::kMaxFootnotes)));
    }
}

} // namespace
} // namespace lindenmoor
