#include "word/doc/summary_information.h"

#include "common/encoding.h"
#include "word/shared/code_page.h"
#include "word/shared/compound_file.h"
#include "word/shared/little_endian.h"
#include "word/shared/read_errors.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lindenmoor {

namespace {

struct PropertyTarget {
    std::uint32_t id;
    DocumentProperty property;
};

// The properties kept, by their ids in the section.
constexpr PropertyTarget kSummaryTargets[] = {
    {2, DocumentProperty::Title},
    {3, DocumentProperty::Subject},
    {4, DocumentProperty::Author},
    {5, DocumentProperty::Keywords},
    {6, DocumentProperty::Comments},
    {7, DocumentProperty::Template},
    {8, DocumentProperty::LastSavedBy},
    {9, DocumentProperty::Revision},
    {12, DocumentProperty::Created},
    {13, DocumentProperty::Modified},
    {14, DocumentProperty::Pages},
    {15, DocumentProperty::Words},
    {16, DocumentProperty::Characters},
    {18, DocumentProperty::Application},
};

constexpr PropertyTarget kDocumentSummaryTargets[] = {
    {2, DocumentProperty::Category},
    {5, DocumentProperty::Lines},
    {6, DocumentProperty::Paragraphs},
    {14, DocumentProperty::Manager},
    {15, DocumentProperty::Company},
};

// A stream, the format id of the one section read from it (as stored: its first three fields
// little-endian), and the properties that section gives.
struct PropertySetKind {
    std::string_view stream;
    std::string_view formatId;
    std::span<const PropertyTarget> targets;
};

constexpr PropertySetKind kKinds[] = {
    {"\005SummaryInformation",
        {"\xE0\x85\x9F\xF2\xF9\x4F\x68\x10\xAB\x91\x08\x00\x2B\x27\xB3\xD9", 16}, kSummaryTargets},
    // The properties the user named stand in a second section, none of them ours.
    {"\005DocumentSummaryInformation",
        {"\x02\xD5\xCD\xD5\x9C\x2E\x1B\x10\x93\x97\x08\x00\x2B\x2C\xF9\xAE", 16},
        kDocumentSummaryTargets},
};

constexpr std::uint16_t kByteOrderMark = 0xFFFE;
constexpr std::size_t kStreamHeaderSize = 28;
constexpr std::size_t kSectionTableEntrySize = 20;
constexpr std::uint32_t kMaxPropertiesPerSection = 10'000;
constexpr std::uint32_t kCodePageId = 1;

constexpr std::uint16_t kTypeI2 = 0x02;
constexpr std::uint16_t kTypeI4 = 0x03;
constexpr std::uint16_t kTypeString = 0x1E; // in the section's code page
constexpr std::uint16_t kTypeUnicodeString = 0x1F;
constexpr std::uint16_t kTypeFileTime = 0x40;

constexpr int kUtf16CodePage = 1200;
constexpr int kUtf8CodePage = 65001;

// One section's bytes and its table of (id, offset) pairs, the table known to fit.
struct Section {
    std::string_view bytes;
    std::uint32_t count;

    std::uint32_t idAt(std::uint32_t index) const { return le::u32(bytes, 8 + 8 * index, "id"); }
    std::uint32_t offsetAt(std::uint32_t index) const
    {
        return le::u32(bytes, 12 + 8 * index, "property offset");
    }
};

// The section of that format id; throws Error when the stream's header, its table of sections
// or that section's table of properties is malformed.
std::optional<Section> sectionOf(std::string_view stream, std::string_view formatId)
{
    if (le::u16(stream, 0, "property set header") != kByteOrderMark
        || le::u16(stream, 2, "property set header") > 1)
        throwDamaged("a property set without its header");
    const std::uint32_t sections = le::u32(stream, 24, "property set header");
    le::slice(stream, kStreamHeaderSize, std::uint64_t{sections} * kSectionTableEntrySize,
        "table of sections");
    for (std::uint32_t i = 0; i < sections; ++i) {
        const std::size_t entry = kStreamHeaderSize + i * kSectionTableEntrySize;
        if (stream.substr(entry, 16) != formatId)
            continue;
        const std::uint32_t offset = le::u32(stream, entry + 16, "section offset");
        const std::uint32_t size = le::u32(stream, offset, "section");
        const std::string_view bytes = le::slice(stream, offset, size, "section");
        const std::uint32_t count = le::u32(bytes, 4, "section");
        if (count > kMaxPropertiesPerSection)
            throwDamaged("a property set of too many properties");
        le::slice(bytes, 8, std::uint64_t{count} * 8, "table of properties");
        return Section{bytes, count};
    }
    return std::nullopt;
}

// A property's type and the bytes from its value to the section's end.
struct Value {
    std::uint16_t type;
    std::string_view bytes;
};

// Throws Error when the property lies outside the section.
Value valueOf(const Section& section, std::uint32_t index)
{
    const std::uint32_t offset = section.offsetAt(index);
    const std::uint16_t type = le::u16(section.bytes, offset, "property");
    le::slice(section.bytes, offset, 4, "property"); // the type and its padding
    return {type, section.bytes.substr(offset + std::size_t{4})};
}

// The section's code page: Windows-1252 when it names none or its value is damaged.
int codePageOf(const Section& section)
{
    constexpr int kDefault = 1252;
    for (std::uint32_t i = 0; i < section.count; ++i) {
        if (section.idAt(i) != kCodePageId)
            continue;
        try {
            const Value value = valueOf(section, i);
            return value.type == kTypeI2 ? le::u16(value.bytes, 0, "code page") : kDefault;
        } catch (const Error&) {
            return kDefault;
        }
    }
    return kDefault;
}

std::string_view beforeNul(std::string_view bytes) noexcept
{
    return bytes.substr(0, bytes.find('\0'));
}

std::string_view beforeUtf16Nul(std::string_view bytes) noexcept
{
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        if (bytes[at] == '\0' && bytes[at + 1] == '\0')
            return bytes.substr(0, at);
    return bytes;
}

// Turns the strings of one section into UTF-8.
class StringDecoder {
public:
    explicit StringDecoder(int codePage)
        : m_codePage(codePage)
    {
    }

    // A string of the section's code page; throws Error when it runs past the section.
    std::string codePageString(std::string_view value)
    {
        const std::string_view bytes
            = le::slice(value, 4, le::u32(value, 0, "string length"), "string");
        if (m_codePage == kUtf16CodePage)
            return utf16ToUtf8(beforeUtf16Nul(bytes), false);
        if (m_codePage == kUtf8CodePage)
            return withReplacementCharacters(beforeNul(bytes));
        if (!m_decoder)
            m_decoder.emplace(m_codePage);
        std::string text;
        m_decoder->appendDecoded(beforeNul(bytes), text);
        return text;
    }

    static std::string unicodeString(std::string_view value)
    {
        const std::uint64_t characters = le::u32(value, 0, "string length");
        return utf16ToUtf8(beforeUtf16Nul(le::slice(value, 4, characters * 2, "string")), false);
    }

private:
    int m_codePage;
    std::optional<CodePageDecoder> m_decoder; // made when a string needs it
};

// Sets the property from a value of a type it takes; throws Error when the value runs past
// the section.
void setFromValue(DocumentProperties& properties, DocumentProperty property, const Value& value,
    StringDecoder& strings)
{
    if (isCountProperty(property)) {
        if (value.type == kTypeI4)
            properties.setCount(
                property, static_cast<std::int32_t>(le::u32(value.bytes, 0, "count")));
        else if (value.type == kTypeI2)
            properties.setCount(
                property, static_cast<std::int16_t>(le::u16(value.bytes, 0, "count")));
    } else if (property == DocumentProperty::Created || property == DocumentProperty::Modified) {
        if (value.type == kTypeFileTime)
            properties.setFileTime(property, le::u64(value.bytes, 0, "date"));
    } else if (value.type == kTypeString) {
        properties.set(property, strings.codePageString(value.bytes));
    } else if (value.type == kTypeUnicodeString) {
        properties.set(property, StringDecoder::unicodeString(value.bytes));
    }
}

const PropertyTarget* targetOf(const PropertySetKind& kind, std::uint32_t id) noexcept
{
    for (const PropertyTarget& target : kind.targets)
        if (target.id == id)
            return &target;
    return nullptr;
}

void readPropertySet(
    const CompoundFile& file, const PropertySetKind& kind, DocumentProperties& properties)
{
    BudgetedBytes memory;
    std::optional<std::string> stream;
    std::optional<Section> section;
    try {
        stream = file.readStream(kind.stream, memory);
        if (stream)
            section = sectionOf(*stream, kind.formatId);
    } catch (const Error&) {
        return; // the properties are no part of the text: a damaged set is passed over whole
    }
    if (!section)
        return;
    StringDecoder strings(codePageOf(*section));
    for (std::uint32_t i = 0; i < section->count; ++i) {
        const PropertyTarget* target = targetOf(kind, section->idAt(i));
        if (!target)
            continue;
        try {
            setFromValue(properties, target->property, valueOf(*section, i), strings);
        } catch (const Error&) {
            // a malformed value leaves its property out, the others standing
        }
    }
}

} // namespace

DocumentProperties readSummaryInformation(const CompoundFile& file)
{
    DocumentProperties properties;
    for (const PropertySetKind& kind : kKinds)
        readPropertySet(file, kind, properties);
    return properties;
}

} // namespace lindenmoor
