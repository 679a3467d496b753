#include "word/document_reader.h"

#include "common/error.h"
#include "common/reading_budget.h"
#include "samples/little_endian_writes.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/failures.h"
#include "word/model/text_sink.h"
#include "word/shared/compound_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lindenmoor {
namespace {

using fixture::Doc;
using fixture::docSprm;
using fixture::errorOf;
using Streams = std::vector<std::pair<std::string, std::string>>;

const TextParts kEmbedded = TextParts{}.with(TextPart::Embedded);

std::string fourBytes(std::uint32_t value)
{
    std::string bytes;
    samples::append32(bytes, value);
    return bytes;
}

Doc plain(std::u16string text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    return {{{std::move(text), false}}, length};
}

// The properties Word gives the special character of an object: where it is (the number of
// its storage in the object pool), that it is an object, and that it is special.
std::string objectProperties(std::uint32_t storage, bool ole2 = true)
{
    return docSprm(0x6A03, fourBytes(storage)) + (ole2 ? docSprm(0x080A, "\1") : "")
        + docSprm(0x0855, "\1");
}

// Each object character (1) of the main text names the next storage number.
void markObjects(Doc& doc, const std::vector<std::uint32_t>& storages)
{
    std::size_t next = 0;
    const std::u16string& text = doc.pieces.front().text;
    for (std::uint32_t cp = 0; cp < text.size() && next < storages.size(); ++cp)
        if (text[cp] == u'\x01')
            doc.characterRuns.push_back({cp, cp + 1, objectProperties(storages[next++])});
}

// The streams of a storage of the object pool, under its name.
void addObject(Doc& doc, const std::string& storage, const Streams& streams)
{
    for (const auto& [path, bytes] : streams)
        doc.objectStreams.emplace_back(storage + "/" + path, bytes);
}

// An OLE Package object packing a file, as Word stores a file dropped into a document.
Streams packagedFile(const std::string& name, const std::string& bytes)
{
    std::string native = std::string("\x02\x00", 2) + name + '\0' + "C:\\" + name + '\0'
        + std::string("\x00\x00\x03\x00", 4) + fourBytes(4) + std::string("C:\\\0", 4)
        + fourBytes(static_cast<std::uint32_t>(bytes.size())) + bytes;
    native.insert(0, fourBytes(static_cast<std::uint32_t>(native.size())));
    return {{"\x01Ole10Native", native}};
}

// A document embedding a Word document (which embeds one of its own), a worksheet and a
// packed text file, each in a field of its own; then objects that are not shown: one in
// hidden text, one in the code of another field, one whose storage is missing.
Doc withObjects()
{
    Doc deep = plain(u"Deep doc\r");
    Doc inner = plain(u"Inner \x13 EMBED Word.Document.8 \\s \x14\x01\x15text\r");
    markObjects(inner, {7});
    addObject(inner, "_7", samples::docStreams(deep));

    Doc doc = plain(u"Main\r"
                    u"A \x13 EMBED Word.Document.8 \\s \x14\x01\x15 b\r"
                    u"\x13 EMBED Excel.Sheet.8 \x14\x01\x15\r"
                    u"\x13 EMBED Package \x14\x01\x15\r"
                    u"Hidden\x13 EMBED Word.Document.8 \x14\x01\x15\r"
                    u"\x13 IF \x13 EMBED Word.Document.8 \x14\x01\x15 \x14no\x15\r"
                    u"\x13 EMBED Word.Document.8 \x14\x01\x15gone\r");
    markObjects(doc, {101, 102, 103, 104, 105, 999});
    addObject(doc, "_101", samples::docStreams(inner));
    addObject(doc, "_102", {{"Workbook", std::string(5000, 'x')}, {"\1CompObj", "c"}});
    addObject(doc, "_103", packagedFile("notes.txt", "Packed notes"));
    addObject(doc, "_104", samples::docStreams(deep));
    addObject(doc, "_105", samples::docStreams(deep));
    const std::u16string& text = doc.pieces.front().text;
    const auto hidden = static_cast<std::uint32_t>(text.find(u"Hidden"));
    // The word and the field; the object's own character is hidden by its own properties.
    doc.hidden = {{hidden, hidden + 31}, {hidden + 32, hidden + 33}};
    doc.characterRuns[3].properties += docSprm(0x083C, "\1");
    return doc;
}

TEST(DocObjects, ReadsTheDocumentsItEmbedsAndNamesTheOtherObjects)
{
    const std::string bytes = fixture::makeDoc(withObjects());
    // Each object goes in front of the paragraph that holds it; a document's own objects in
    // front of its paragraphs.
    EXPECT_EQ(documentTextFromBytes(bytes, kEmbedded),
        "Main\rDeep doc\rInner text\rA  b\r[embedded: Excel worksheet]\r\rPacked notes\r\r\r"
        "no\rgone\r");
    EXPECT_EQ(documentTextFromBytes(bytes), "Main\rA  b\r\r\r\rno\rgone\r");
    EXPECT_EQ(documentFromBytes(bytes, kEmbedded).stretchAt(5).origin, TextOrigin::Embedded);

    // Objects are told in the other parts too (here a comment); the character Word marks as an
    // object's is taken before another's picture.
    Doc doc = plain(u"\x13 EMBED Word.Document.8 \x14\x01\x01\x15\x05\r");
    doc.characterRuns = {{25, 26, objectProperties(8, false)}, {26, 27, objectProperties(9)}};
    addObject(doc, "_8", samples::docStreams(plain(u"Picture's\r")));
    addObject(doc, "_9", samples::docStreams(plain(u"Object's\r")));
    doc.pieces.push_back({u"\x05Remarks\rwith \x13 EMBED Word.Document.8 \x14\x01\x15\r", false});
    doc.commentLength = 42;
    doc.commentReferences = {28};
    doc.commentStarts = {0, 42};
    doc.characterRuns.push_back({30 + 39, 30 + 40, objectProperties(8)});
    EXPECT_EQ(documentTextFromBytes(fixture::makeDoc(doc), kEmbedded.with(TextPart::Comments)),
        "Object's\r\x05\rRemarks\rPicture's\rwith \r");
}

// Records each object the reader tells, and whether its bytes hold a readable compound file.
class ObjectSink final : public TextSink {
public:
    explicit ObjectSink(bool takes)
        : m_takes(takes)
    {
    }
    bool wants(TextPart part) const override { return part == TextPart::Embedded; }
    bool takesEmbeddedObject() const override { return m_takes; }
    void embeddedObject(const EmbeddedObject& object) override
    {
        std::string told = std::string(object.kind) + " " + std::string(object.name);
        if (!object.bytes.empty()) {
            const CompoundFile file(object.bytes);
            BudgetedBytes memory;
            told += file.hasStream("WordDocument")  ? " document"
                : file.hasStream("\x01Ole10Native") ? " packed"
                                                    : " other";
            if (file.hasStream("ObjectPool/_7/WordDocument"))
                told += " with its own";
        }
        objects.push_back(told);
    }

    std::vector<std::string> objects;

private:
    bool m_takes;
};

TEST(DocObjects, CopiesAnObjectsStorageOutOnlyWhenTheSinkTakesIt)
{
    const std::string bytes = fixture::makeDoc(withObjects());
    ObjectSink taking(true);
    readDocument(bytes, taking);
    // A worksheet is named by its kind alone: it is no document to read.
    EXPECT_EQ(taking.objects,
        (std::vector<std::string>{"Word.Document.8 ObjectPool/_101 document with its own",
            "Excel.Sheet.8 ObjectPool/_102", "Package ObjectPool/_103 packed"}));
    ObjectSink naming(false);
    readDocument(bytes, naming);
    EXPECT_EQ(naming.objects,
        (std::vector<std::string>{"Word.Document.8 ObjectPool/_101",
            "Excel.Sheet.8 ObjectPool/_102", "Package ObjectPool/_103"}));

    // The inner document comes out as it went in: every stream, large and small and empty.
    const CompoundFile file(bytes);
    BudgetedBytes memory;
    const std::string copied = file.storageAsFile("objectpool/_101", memory).value();
    const CompoundFile inner(copied);
    BudgetedBytes innerMemory;
    Doc innerDoc = withObjects();
    for (const auto& [path, stream] : innerDoc.objectStreams) {
        if (path.starts_with("_101/")) {
            EXPECT_EQ(inner.readStream(path.substr(5), innerMemory), stream) << path;
        }
    }
    EXPECT_EQ(file.readStream("ObjectPool/_102/Workbook", memory), std::string(5000, 'x'));
    EXPECT_TRUE(file.hasStorage("ObjectPool/_101/ObjectPool/_7"));
    EXPECT_FALSE(file.hasStorage("ObjectPool/_101/WordDocument")); // a stream, not a storage
    EXPECT_FALSE(file.hasStream("ObjectPool/_101")); // a storage, not a stream
    EXPECT_EQ(file.storageAsFile("ObjectPool/_1", memory), std::nullopt);

    const std::string emptyAndLarge = fixture::makeCompoundFile({{"S/empty", ""},
        {"S/large", std::string(70000, 'L')}, {"S/small", "s"}, {"S/T/U/deep", "d"}});
    const CompoundFile outer(emptyAndLarge);
    const std::string storage = outer.storageAsFile("S", memory).value();
    const CompoundFile out(storage);
    EXPECT_EQ(out.readStream("empty", innerMemory), "");
    EXPECT_EQ(out.readStream("large", innerMemory), std::string(70000, 'L'));
    EXPECT_EQ(out.readStream("small", innerMemory), "s");
    EXPECT_EQ(out.readStream("T/U/deep", innerMemory), "d");
}

// A directory entry of a compound file as makeCompoundFile lays it out: one directory sector.
std::size_t entryAt(const std::string& file, std::size_t index)
{
    const std::size_t sector = static_cast<unsigned char>(file[0x30])
        | static_cast<std::size_t>(static_cast<unsigned char>(file[0x31])) << 8;
    return (sector + 1) * 512 + 128 * index;
}

TEST(DocObjects, StoragesOfHostileFilesAreCopiedWithinBounds)
{
    BudgetedBytes memory;
    const auto copy = [&](const std::string& file, std::string_view storage) {
        return errorOf([&] { CompoundFile(file).storageAsFile(storage, memory); });
    };
    // Entries: the root, A, B, then x in B.
    const std::string nested = fixture::makeCompoundFile({{"A/B/x", "data"}});
    ASSERT_EQ(copy(nested, "A"), "");

    // Links back to the storage being copied, or to one being copied, take nothing twice.
    std::string loop = nested;
    samples::put32(loop, entryAt(loop, 3) + 0x48, 1); // x's sibling: A
    samples::put32(loop, entryAt(loop, 2) + 0x44, 2); // B's own sibling: B
    EXPECT_EQ(copy(loop, "A"), "");
    EXPECT_TRUE(CompoundFile(loop).hasStream("A/B/x"));
    EXPECT_FALSE(CompoundFile(loop).hasStream("A/B/y"));

    std::string deep = "x";
    for (std::size_t i = 0; i <= CompoundFile::kMaxStorageDepth + 1; ++i)
        deep = "d/" + deep;
    const std::string tooDeep = fixture::makeCompoundFile({{deep, "x"}});
    EXPECT_EQ(
        copy(tooDeep, "d"), "The document is damaged: the storage d nests storages deeper than 32");
    EXPECT_EQ(copy(tooDeep, "d/d"), "");

    // Entries that share their sectors would make the copy larger than the file.
    std::string shared = fixture::makeCompoundFile(
        {{"S/a", std::string(5000, 'a')}, {"S/b", std::string(5000, 'b')}});
    samples::put32(shared, entryAt(shared, 3) + 0x74, 0); // b starts where a does
    samples::put32(shared, entryAt(shared, 3) + 0x78, 9000);
    samples::put32(shared, entryAt(shared, 2) + 0x78, 9000);
    EXPECT_EQ(copy(shared, "S"), "The document is damaged: the storage S holds more than the file");

    // A storage that cannot be copied out is named, and the document read. Entries: the root,
    // WordDocument, 1Table, ObjectPool, _101, then its WordDocument.
    const std::string good = fixture::makeDoc(withObjects());
    std::string damaged = good;
    samples::put32(damaged, entryAt(damaged, 5) + 0x78, 0x7FFFFFF0);
    EXPECT_EQ(documentTextFromBytes(damaged, kEmbedded).substr(0, 36),
        "Main\r[embedded: Word document]\rA  b\r");
    EXPECT_EQ(fixture::failureOf(good, kEmbedded), "");
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        damaged = good;
        for (int i = 0, changes = 1 + static_cast<int>(random() % 6); i < changes; ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        fixture::failureOf(damaged, TextParts::all());
    }
}

} // namespace
} // namespace lindenmoor
