#include "tests/support/doc_fixture.h"

#include "common/reading_budget.h"
#include "samples/little_endian_writes.h"
#include "word/shared/compound_file.h"

namespace lindenmoor::fixture {

namespace {

using samples::append16;
using samples::append32;
using samples::put32;

// A list level (LVL): its fixed part, no paragraph properties, the label's character
// properties, and its text.
std::string levelBytes(const DocLists::Level& level)
{
    std::string bytes;
    append32(bytes, static_cast<std::uint32_t>(level.start));
    bytes.push_back(static_cast<char>(level.numberFormat));
    bytes.push_back('\0'); // left-aligned, restarted after higher levels
    std::string numbers(9, '\0'); // where the level numbers stand in the text, from 1
    std::size_t next = 0;
    for (std::size_t i = 0; i < level.text.size() && next < numbers.size(); ++i)
        if (level.text[i] < 9)
            numbers[next++] = static_cast<char>(i + 1);
    bytes += numbers;
    bytes.push_back('\0'); // a tab follows the label
    bytes.append(8, '\0'); // indents kept for Word 6, unused
    bytes.push_back(static_cast<char>(level.characterProperties.size()));
    bytes.push_back('\0'); // no paragraph properties
    bytes.push_back('\0');
    bytes.push_back('\0');
    bytes += level.characterProperties;
    append16(bytes, static_cast<std::uint32_t>(level.text.size()));
    for (const char16_t c : level.text)
        append16(bytes, c);
    return bytes;
}

} // namespace

std::string makeDocWithLists(const Doc& doc, const DocLists& lists)
{
    const CompoundFile file(makeDoc(doc));
    BudgetedBytes memory;
    std::string word = file.readStream("WordDocument", memory).value();
    std::string table = file.readStream("1Table", memory).value();

    // The lists (LSTF), then the levels of each in their order.
    const auto listsAt = static_cast<std::uint32_t>(table.size());
    append16(table, static_cast<std::uint32_t>(lists.lists.size()));
    for (const DocLists::List& list : lists.lists) {
        std::string lstf(28, '\0');
        put32(lstf, 0, list.id);
        for (std::size_t i = 0; i < 9; ++i) // no style for any level
            samples::put16(lstf, 8 + 2 * i, 0x0FFF);
        lstf[26] = list.levels.size() == 1 ? '\1' : '\0';
        table += lstf;
    }
    put32(word, 0x2E2, listsAt);
    put32(word, 0x2E6, static_cast<std::uint32_t>(table.size()) - listsAt);
    for (const DocLists::List& list : lists.lists) {
        const std::size_t count = list.levels.size() == 1 ? 1 : 9;
        for (std::size_t i = 0; i < count; ++i)
            table += levelBytes(i < list.levels.size() ? list.levels[i] : DocLists::Level{});
    }

    // The list formats (LFO), then the levels each restarts.
    const auto formatsAt = static_cast<std::uint32_t>(table.size());
    append32(table, static_cast<std::uint32_t>(lists.formats.size()));
    for (const DocLists::Format& format : lists.formats) {
        std::string lfo(16, '\0');
        put32(lfo, 0, format.list);
        lfo[12] = static_cast<char>(format.restarts.size());
        table += lfo;
    }
    for (const DocLists::Format& format : lists.formats) {
        append32(table, 0xFFFFFFFF);
        for (const auto& [level, start] : format.restarts) {
            append32(table, static_cast<std::uint32_t>(start));
            append32(table, static_cast<std::uint32_t>(level) | 0x10); // its start overridden
        }
    }
    put32(word, 0x2EA, formatsAt);
    put32(word, 0x2EE, static_cast<std::uint32_t>(table.size()) - formatsAt);

    std::vector<std::pair<std::string, std::string>> streams
        = {{"WordDocument", word}, {"1Table", table}};
    if (std::optional<std::string> data = file.readStream("Data", memory))
        streams.emplace_back("Data", std::move(*data));
    return makeCompoundFile(streams);
}

std::string docSprm(std::uint16_t code, std::string operand)
{
    return twoBytes(code) + operand;
}

std::string twoBytes(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

} // namespace lindenmoor::fixture
