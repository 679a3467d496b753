/*
 * Checks readSummaryInformation against property-set streams built byte by byte. Small helpers lay
 * out typed values, propertySet assembles the header, the section table and each section's
 * property table, computing offsets as values are appended, and samples::makeCompoundFile packs
 * the streams into a compound file. listedOf reads that file and prints each present property as a
 * name=value line in DocumentProperty order, so each expectation is one whole string. A broken
 * structure must drop its whole stream, and a broken value only its own property.
 */
#include "word/doc/summary_information.h"

#include "common/encoding.h"
#include "samples/doc_writer.h"
#include "samples/little_endian_writes.h"
#include "word/shared/compound_file.h"

#include <gtest/gtest.h>

#include <random>

namespace lindenmoor {
namespace {

using namespace std::string_view_literals;
using samples::put32;

const std::string kSummaryId(
    "\xE0\x85\x9F\xF2\xF9\x4F\x68\x10\xAB\x91\x08\x00\x2B\x27\xB3\xD9", 16);
const std::string kDocumentSummaryId(
    "\x02\xD5\xCD\xD5\x9C\x2E\x1B\x10\x93\x97\x08\x00\x2B\x2C\xF9\xAE", 16);
const std::string kUserDefinedId(
    "\x05\xD5\xCD\xD5\x9C\x2E\x1B\x10\x93\x97\x08\x00\x2B\x2C\xF9\xAE", 16);
const std::string kSummaryStream = "\005SummaryInformation";
const std::string kDocumentSummaryStream = "\005DocumentSummaryInformation";

constexpr std::size_t kSection = 48; // where the first section of a set below starts
constexpr std::uint64_t kMarchFirst = 133537590000000000; // 2024-03-01T09:30:00Z

// Writes the lowest byte first, one byte per step, for the given count; higher bytes are cut off,
// so little(0xFFFE, 2) yields FE FF.
std::string little(std::uint64_t value, std::size_t bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}
// A value as stored: its type, two bytes of padding, the value padded to four bytes.
std::string typed(std::uint16_t type, std::string value)
{
    // little(type, 4) gives the two type bytes and the two zero padding bytes at once; the result
    // is then padded to four bytes, so an i2 takes 4 + 2 = 6, padded to 8.
    std::string out = little(type, 4) + value;
    samples::padTo(out, 4);
    return out;
}
std::string i2(std::uint16_t value)
{
    return typed(0x02, little(value, 2));
}
std::string i4(std::uint32_t value)
{
    return typed(0x03, little(value, 4));
}
std::string fileTime(std::uint64_t ticks)
{
    return typed(0x40, little(ticks, 8));
}
std::string utf16(std::u16string_view text)
{
    std::string out;
    for (const char16_t unit : text)
        out += little(unit, 2);
    return out;
}
// A string in the section's code page: its length in bytes, its NUL (two for UTF-16) counted.
std::string string8(std::string bytes, std::size_t nul = 1)
{
    // With the default single NUL, string8("Title") is 4 type bytes, length 6, five letters and a
    // NUL: 14 bytes, padded to 16.
    return typed(0x1E, little(bytes.size() + nul, 4) + bytes + std::string(nul, '\0'));
}
std::string string16(std::u16string_view text)
{
    // The length counts UTF-16 code units including the terminating one, not bytes.
    return typed(0x1F, little(text.size() + 1, 4) + utf16(text) + std::string(2, '\0'));
}

using Properties = std::vector<std::pair<std::uint32_t, std::string>>;

std::string propertySet(const std::vector<std::pair<std::string, Properties>>& sections)
{
    // The header is 28 bytes: byte-order mark, version 0, the 0x00020006 system id, a zero class
    // id and the section count; each section then adds a 20-byte entry of format id and offset.
    std::string out = little(0xFFFE, 2) + little(0, 2) + little(0x00020006, 4)
        + std::string(16, '\0') + little(sections.size(), 4);
    std::string bodies;
    for (const auto& [id, properties] : sections) {
        // Section offsets count from the stream start: with one section, 28 + 20 = 48, which is
        // kSection.
        out += id + little(28 + 20 * sections.size() + bodies.size(), 4);
        std::string table;
        std::string values;
        for (const auto& [pid, value] : properties) {
            // Property offsets count from the section start, past its 8-byte size and count and 8
            // bytes per table entry; with three properties the first value sits at 8 + 24 = 32.
            table += little(pid, 4) + little(8 + 8 * properties.size() + values.size(), 4);
            values += value;
        }
        // The section size covers its own size and count fields, the table and every value.
        bodies += little(8 + table.size() + values.size(), 4) + little(properties.size(), 4) + table
            + values;
    }
    return out + bodies;
}

const std::string kSummary = propertySet({{kSummaryId,
    {{1, i2(1252)}, {2, string8("Caf\xE9 notes")}, {3, string8("Menus")}, {4, string8("Ann")},
        {5, string8("food")}, {6, string8("Draft")}, {7, string8("Normal.dot")},
        {8, string8("Bob")}, {9, string8("7")}, {10, fileTime(36'000'000'000)},
        {11, fileTime(kMarchFirst)}, {12, fileTime(kMarchFirst)},
        {13, fileTime(133485407990000000)}, {14, i4(3)}, {15, i4(512)}, {16, i4(2900)},
        {18, string8("Microsoft Word 8.0")}, {19, i4(0)}}}});
// kUserDefinedId differs from kDocumentSummaryId only in its first byte; its section's id 2 value
// must not be taken as the category.
const std::string kDocumentSummary
    = propertySet({{kDocumentSummaryId,
                       {{1, i2(1252)}, {2, string8("Recipes")}, {5, i4(40)}, {6, i2(12)},
                           {14, string8("Chef")}, {15, string8("Lindenmoor")}}},
        {kUserDefinedId, {{1, i2(1252)}, {2, string8("Not a category")}}}});

// The properties read, one "name=value" line each.
std::string listedOf(const std::vector<std::pair<std::string, std::string>>& streams)
{
    const std::string bytes = samples::makeCompoundFile(streams);
    const DocumentProperties properties = readSummaryInformation(CompoundFile(bytes));
    std::string out;
    // Walking all kDocumentPropertyCount values in enum order fixes the listing order, whatever
    // order the ids have in the stream.
    for (std::size_t i = 0; i < kDocumentPropertyCount; ++i) {
        const auto property = static_cast<DocumentProperty>(i);
        if (const auto& value = properties.get(property))
            out += std::string(documentPropertyName(property)) + "=" + *value + "\n";
    }
    return out;
}
std::string summaryOf(const std::string& stream)
{
    return listedOf({{"WordDocument", "x"}, {kSummaryStream, stream}});
}

TEST(SummaryInformation, ReadsBothStreams)
{
    EXPECT_EQ(listedOf({{"WordDocument", "x"}, {kSummaryStream, kSummary},
                  {kDocumentSummaryStream, kDocumentSummary}}),
        "title=Caf\xC3\xA9 notes\nsubject=Menus\nauthor=Ann\nkeywords=food\ncomments=Draft\n"
        "category=Recipes\nlast_saved_by=Bob\nrevision=7\ncreated=2024-03-01T09:30:00Z\n"
        "modified=2023-12-31T23:59:59Z\napplication=Microsoft Word 8.0\ncompany=Lindenmoor\n"
        "manager=Chef\ntemplate=Normal.dot\npages=3\nwords=512\ncharacters=2900\nlines=40\n"
        "paragraphs=12\n");
    // With neither summary stream present, nothing is listed and nothing fails.
    EXPECT_EQ(listedOf({{"WordDocument", "x"}}), "");
    // Only the section of the stream's own format id is read, wherever it stands.
    EXPECT_EQ(listedOf({{kDocumentSummaryStream,
                  propertySet({{kUserDefinedId, {{2, string8("Not a category")}}},
                      {kDocumentSummaryId, {{2, string8("Recipes")}}}})}}),
        "category=Recipes\n");
    // A SummaryInformation stream whose only section carries the other stream's format id gives
    // nothing.
    EXPECT_EQ(summaryOf(propertySet({{kDocumentSummaryId, {{2, string8("Title")}}}})), "");
}

TEST(SummaryInformation, DecodesStringsByTheirCodePage)
{
    // In code page 1200 the strings of the code page are UTF-16 too; strings end at a NUL.
    EXPECT_EQ(summaryOf(propertySet({{kSummaryId,
                  {{1, i2(1200)}, {2, string8(utf16(u"\u00C9t\u00E9"), 2)},
                      {4, string8(utf16(u"Zo\u00EB\0hidden"sv), 2)}}}})),
        "title=\xC3\x89t\xC3\xA9\nauthor=Zo\xC3\xAB\n");
    // Unicode strings whatever the code page; a lone surrogate becomes U+FFFD.
    EXPECT_EQ(summaryOf(propertySet({{kSummaryId,
                  {{1, i2(1252)}, {2, string16(u"\U0001F600 Smile")}, {3, string16(u"a\xD800z")},
                      {4, string16(u"Ann\0Smith"sv)}}}})),
        "title=\xF0\x9F\x98\x80 Smile\nsubject=a\xEF\xBF\xBDz\nauthor=Ann\n");
    // Under 65001 the bytes are taken as UTF-8, and an invalid byte becomes U+FFFD.
    EXPECT_EQ(summaryOf(propertySet({{kSummaryId,
                  {{1, i2(65001)}, {2, string8("Caf\xC3\xA9")}, {3, string8("bad \xFF")}}}})),
        "title=Caf\xC3\xA9\nsubject=bad \xEF\xBF\xBD\n");
    // A single-byte code page other than 1252 is decoded through its own table.
    EXPECT_EQ(
        summaryOf(propertySet({{kSummaryId, {{1, i2(1251)}, {2, string8("\xCC\xE5\xED\xFE")}}}})),
        "title=\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E\n");
    // No code page is Windows-1252; values of types a property does not take are passed over.
    EXPECT_EQ(summaryOf(propertySet({{kSummaryId,
                  {{2, string8("Na\xEFve")}, {3, i4(5)}, {14, string8("3")}, {12, i4(1)},
                      {15, typed(0x0B, "\x01")}}}})),
        "title=Na\xC3\xAFve\n");
}

TEST(SummaryInformation, DamageLeavesOutTheStreamOrTheValue)
{
    // Overwrites four bytes at the given offset in a copy of the stream, then lists what is read.
    const auto withField = [](std::string stream, std::size_t at, std::uint32_t value) {
        put32(stream, at, value);
        return summaryOf(stream);
    };
    // The header, the table of sections, the section's size and count: none of the stream.
    for (const std::size_t at :
        {std::size_t{0}, std::size_t{24}, std::size_t{44}, kSection, kSection + 4})
        EXPECT_EQ(withField(kSummary, at, 0xFFFFFFF0), "") << at;
    // Every shorter prefix of the stream, down to empty, yields nothing.
    for (std::size_t size = 0; size < kSummary.size(); ++size)
        EXPECT_EQ(summaryOf(kSummary.substr(0, size)), "") << size;
    // A truncated summary stream does not stop the document summary stream from being read.
    EXPECT_EQ(listedOf({{kSummaryStream, kSummary.substr(0, 100)},
                  {kDocumentSummaryStream,
                      propertySet({{kDocumentSummaryId, {{15, string8("Acme")}}}})}}),
        "company=Acme\n");
    // With 10,001 properties the section is rejected, but after erasing one, 10,000 are read, so
    // the limit lies between the two.
    Properties many(10'000, {19, i4(0)});
    many.push_back({2, string8("Title")});
    EXPECT_EQ(summaryOf(propertySet({{kSummaryId, many}})), "");
    many.erase(many.begin());
    EXPECT_EQ(summaryOf(propertySet({{kSummaryId, many}})), "title=Title\n");

    // A value out of its section, or longer than it: that property alone.
    const std::string valid = propertySet({{kSummaryId,
        {{2, string8("Title")}, {3, string16(u"Subject")}, {12, fileTime(kMarchFirst)}}}});
    // Absolute offset of the title value: section start 48, plus 8, plus three 8-byte entries,
    // gives 80.
    const std::size_t firstValue = kSection + 8 + 3 * 8;
    // kSection + 12 is the first table entry's offset field; pointing it far past the section
    // loses only the title.
    EXPECT_EQ(withField(valid, kSection + 12, 0xFFFFFFF0),
        "subject=Subject\ncreated=2024-03-01T09:30:00Z\n");
    // firstValue + 4 is the title's length field; a length running past the section loses only the
    // title.
    EXPECT_EQ(withField(valid, firstValue + 4, 0xFFFFFFFF),
        "subject=Subject\ncreated=2024-03-01T09:30:00Z\n");
    // The title fills 16 bytes, so firstValue + 20 is the subject's length in code units; that
    // huge length loses only the subject.
    EXPECT_EQ(withField(valid, firstValue + 20, 0x7FFFFFFF),
        "title=Title\ncreated=2024-03-01T09:30:00Z\n");
    // Shrinking the section size by four bytes leaves the last value, the 12-byte file time,
    // partly outside it, so only created is lost.
    EXPECT_EQ(withField(valid, kSection, static_cast<std::uint32_t>(valid.size() - kSection - 4)),
        "title=Title\nsubject=Subject\n");
}

TEST(SummaryInformation, SurvivesRandomDamage)
{
    // A fixed seed makes every run damage the same bytes.
    std::mt19937 random(20240301);
    const auto damaged = [&](std::string stream) {
        // Each stream gets one to eight bytes overwritten at random places.
        for (int hits = 1 + static_cast<int>(random() % 8); hits > 0; --hits)
            stream[random() % stream.size()] = static_cast<char>(random());
        return stream;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string bytes = samples::makeCompoundFile({{kSummaryStream, damaged(kSummary)},
            {kDocumentSummaryStream, damaged(kDocumentSummary)}});
        const DocumentProperties properties = readSummaryInformation(CompoundFile(bytes));
        for (std::size_t i = 0; i < kDocumentPropertyCount; ++i) {
            const auto& value = properties.get(static_cast<DocumentProperty>(i));
            // Under random damage the only requirement is that reading returns and every value
            // present is valid UTF-8.
            ASSERT_TRUE(!value || isValidUtf8(*value)) << round;
        }
    }
}

} // namespace
} // namespace lindenmoor
