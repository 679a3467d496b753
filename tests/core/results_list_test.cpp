/*
 * Tests how results enter and live in a ResultsList. RunResults adds each result with a
 * per-command style, which sets both the separator after the source path and how duplicates are
 * tested. The list keeps ticks, source paths, numbers and a lookup index in step with its entries
 * through removals and clears. Two randomized tests compare the list's index and the TextCounts
 * table against a plain scan and a std::unordered_map after every change; fixed seeds make any
 * failing round repeat the same way.
 */
#include "results/results_list.h"
#include "results/run_results.h"
#include "results/text_counts.h"

#include "common/error.h"
#include "common/run_observer.h"
#include "tests/support/list_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace lindenmoor {
namespace {

using fixture::entries;

// One result of a run from the document listed as entry, as a command adds it.
bool addResult(ResultTarget& list, const ResultOptions& options, const ResultStyle& style,
    std::string_view entry, std::string_view text)
{
    // A fresh RunResults is made per call, beginning document 0 at entry, so each call adds at
    // most one result and sees earlier ones only through the list.
    RunObserver observer;
    RunResults results(list, options, observer);
    results.beginDocument(0, std::string(entry));
    // True when the result was added, false when the duplicate test refused it.
    return results.add(style, text);
}

// kPlain shows no source and tests duplicates as each style says; the other two turn on one option
// each.
constexpr ResultOptions kPlain{};
constexpr ResultOptions kWithSource{.showSourceFilename = true};
constexpr ResultOptions kKeepDuplicates{.keepDuplicates = true};

TEST(AddResult, PrefixesTheSourceWithEachCommandsSeparator)
{
    ResultsList list;
    // The main-window style puts a comma and space between source and text, and the other two
    // styles a single space; without showSourceFilename the text stands alone.
    addResult(list, kWithSource, kMainWindowResults, "C:\\d\\a.doc", "Total");
    addResult(list, kWithSource, kBetweenResults, "C:\\d\\a.doc", "Total");
    addResult(list, kWithSource, kTextSetResults, "C:\\d\\a.doc", "x");
    addResult(list, kPlain, kMainWindowResults, "C:\\d\\a.doc", "Total");
    EXPECT_EQ(entries(list),
        (std::vector<std::string>{
            "C:\\d\\a.doc, Total", "C:\\d\\a.doc Total", "C:\\d\\a.doc x", "Total"}));
    // What was found stays known without the path in front, whichever separator came after it.
    for (std::size_t i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.foundText(i), i == 2 ? "x" : "Total");
    // Also after the entries before it went.
    list.remove(0);
    EXPECT_EQ(list.foundText(0), "Total");
    // An entry whose text does not agree with the source handed with it, here /b.doc against
    // /a.doc, is refused with Error.
    EXPECT_THROW(list.append("/b.doc y", {"/a.doc", 0, 7}), Error);
}

TEST(AddResult, MainWindowCommandsNeverRefuseDuplicates)
{
    ResultsList list;
    // Three option sets, each adding the same text twice: all six additions land, even with
    // duplicate testing on.
    for (const ResultOptions& options : {kPlain, kKeepDuplicates, kWithSource}) {
        EXPECT_TRUE(addResult(list, options, kMainWindowResults, "/a.doc", "same"));
        EXPECT_TRUE(addResult(list, options, kMainWindowResults, "/a.doc", "same"));
    }
    EXPECT_EQ(list.count(), 6u);
}

TEST(AddResult, BareModeTestsTheTextWithoutItsSource)
{
    ResultsList list;
    EXPECT_TRUE(addResult(list, kPlain, kBetweenResults, "/a.doc", "x"));
    // The between-results style compares the bare text, so x from /b.doc is refused because x from
    // /a.doc is already listed.
    EXPECT_FALSE(addResult(list, kPlain, kBetweenResults, "/b.doc", "x"));

    // With sources shown the entries never equal the bare text, so it is added each time.
    ResultsList prefixed;
    EXPECT_TRUE(addResult(prefixed, kWithSource, kBetweenResults, "/a.doc", "x"));
    EXPECT_TRUE(addResult(prefixed, kWithSource, kBetweenResults, "/a.doc", "x"));
    EXPECT_EQ(entries(prefixed), (std::vector<std::string>{"/a.doc x", "/a.doc x"}));

    // An entry made earlier by any command counts.
    ResultsList mixed;
    addResult(mixed, kPlain, kMainWindowResults, "/a.doc", "Total");
    // The test looks only at the list, so a plain Total from a main-window command blocks a later
    // between-results Total.
    EXPECT_FALSE(addResult(mixed, kPlain, kBetweenResults, "/b.doc", "Total"));
}

TEST(AddResult, FinalModeTestsTheEntryAsItWouldBeAdded)
{
    ResultsList list;
    // The text-set style compares the whole entry with its source prefix: a repeat from /a.doc is
    // refused, but /b.doc line differs and is added.
    EXPECT_TRUE(addResult(list, kWithSource, kTextSetResults, "/a.doc", "line"));
    EXPECT_FALSE(addResult(list, kWithSource, kTextSetResults, "/a.doc", "line"));
    EXPECT_TRUE(addResult(list, kWithSource, kTextSetResults, "/b.doc", "line"));

    ResultsList plain;
    // Without sources, both documents make the entry line, so the second is refused.
    EXPECT_TRUE(addResult(plain, kPlain, kTextSetResults, "/a.doc", "line"));
    EXPECT_FALSE(addResult(plain, kPlain, kTextSetResults, "/b.doc", "line"));
}

TEST(AddResult, KeepDuplicatesSkipsTheTest)
{
    ResultsList list;
    // Both testing styles, twice each with the same text: all four are added.
    for (const ResultStyle& style : {kBetweenResults, kTextSetResults}) {
        EXPECT_TRUE(addResult(list, kKeepDuplicates, style, "/a.doc", "x"));
        EXPECT_TRUE(addResult(list, kKeepDuplicates, style, "/a.doc", "x"));
    }
    EXPECT_EQ(list.count(), 4u);
}

TEST(ResultsList, AlreadyListedIsExactAndCaseSensitive)
{
    ResultsList list;
    // An empty list holds nothing, not even the empty text.
    EXPECT_FALSE(list.isListed(""));
    list.append("Abc");
    list.append(" padded ");
    list.append("");
    EXPECT_TRUE(list.isListed("Abc"));
    EXPECT_FALSE(list.isListed("abc"));
    EXPECT_FALSE(list.isListed("Ab"));
    // Matching is on the whole string, with no trimming, no prefix match and no case folding.
    EXPECT_FALSE(list.isListed("padded"));
    EXPECT_TRUE(list.isListed(" padded "));
    EXPECT_TRUE(list.isListed(""));
    // An embedded NUL counts: three bytes match Abc and four bytes do not, so texts are compared
    // by length and bytes, not as C strings.
    EXPECT_TRUE(list.isListed(std::string("Abc\0", 3)));
    EXPECT_FALSE(list.isListed(std::string("Abc\0", 4)));
}

TEST(ResultsList, TicksBelongToTheirEntries)
{
    ResultsList list;
    for (const char* text : {"a", "b", "c"})
        list.append(text);
    EXPECT_FALSE(list.ticked(0));
    // The tick set on c moves with it to index 1 when a is removed.
    list.setTicked(2, true);
    list.remove(0);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(list.ticked(0));
    EXPECT_TRUE(list.ticked(1));
    // After the removal only indexes 0 and 1 exist, so index 2 throws.
    EXPECT_THROW(list.setTicked(2, true), Error);
}

TEST(ResultsList, ClearEmptiesListAndIndex)
{
    ResultsList list;
    list.append("kept?");
    EXPECT_TRUE(list.isListed("kept?"));
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_FALSE(list.isListed("kept?"));
    // Clear leaves nothing in the index, and reading any row of the empty list throws.
    EXPECT_THROW(list.text(0), Error);
    list.append("again");
    EXPECT_EQ(entries(list), (std::vector<std::string>{"again"}));
}

// The index must answer exactly as a scan over the entries would, through every kind of
// change, including the arena compaction that many large removals set off.
TEST(ResultsList, IndexAnswersAsALinearScanWould)
{
    // A fixed seed, so a failing round repeats the same way every run.
    std::mt19937 random(20261208);
    ResultsList list;
    std::vector<std::string> mirror;
    // Texts come from a small set so probes often hit: n % 7 letters of one of three kinds, then n
    // % 11. For n = 9 that is "aa9". The draw n = 40, one in 41, gives a 300 KiB text.
    auto randomText = [&] {
        std::uniform_int_distribution<int> pick(0, 40);
        const int n = pick(random);
        if (n == 40)
            return std::string(300 * 1024, static_cast<char>('a' + n % 26)); // forces compaction
        return std::string(static_cast<std::size_t>(n % 7), static_cast<char>('a' + n % 3))
            + std::to_string(n % 11);
    };
    for (int round = 0; round < 4000; ++round) {
        // Of every 100 actions, 60 append, 37 remove a random entry when there is one, and 1
        // clears; 97 and 98 do nothing.
        const int action = std::uniform_int_distribution<int>(0, 99)(random);
        if (action < 60) {
            const std::string text = randomText();
            list.append(text);
            mirror.push_back(text);
        } else if (action < 97 && !mirror.empty()) {
            const std::size_t at
                = std::uniform_int_distribution<std::size_t>(0, mirror.size() - 1)(random);
            list.remove(at);
            mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (action == 99) {
            list.clear();
            mirror.clear();
        }
        const std::string probe = randomText();
        const bool scanned = std::find(mirror.begin(), mirror.end(), probe) != mirror.end();
        // After every change the index must agree with a linear find over the mirror, and the test
        // stops at the first round where they differ.
        ASSERT_EQ(list.isListed(probe), scanned) << "round " << round;
    }
    // The entries end in the same order as the mirror.
    EXPECT_EQ(entries(list), mirror);
}

// The table that counts texts answers as a map of counts would, as it grows past thousands
// of texts and closes the gaps that removals leave in its runs of neighbours.
TEST(TextCounts, CountAsAMapWouldThroughGrowthAndRemovals)
{
    std::mt19937 random(20261209);
    std::vector<std::string> texts;
    // 5003 is prime and 7919 is no multiple of it, so i * 7919 % 5003 gives a different number for
    // each i below 5003, and all 5000 texts are distinct.
    for (int i = 0; i < 5000; ++i)
        texts.push_back("text " + std::to_string(i * 7919 % 5003));
    texts.emplace_back(); // the empty text is a text like any other
    TextCounts counts;
    std::unordered_map<std::string, int> mirror;
    std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
    for (int round = 0; round < 60000; ++round) {
        const std::string& text = texts[pick(random)];
        // The first 20,000 rounds only add, growing the table; after that about one round in three
        // removes.
        if (round < 20000 || random() % 3 != 0) {
            counts.add(text);
            ++mirror[text];
        } else {
            // Removing a text that is not counted must leave it uncounted, just as the mirror
            // skips it; the mirror drops a text when its count reaches zero.
            counts.removeOne(text);
            if (auto found = mirror.find(text); found != mirror.end() && --found->second == 0)
                mirror.erase(found);
        }
        const std::string& probe = texts[pick(random)];
        ASSERT_EQ(counts.contains(probe), mirror.contains(probe)) << "round " << round;
    }
    // distinct counts only texts whose count is above zero, like the mirror's size.
    EXPECT_EQ(counts.distinct(), mirror.size());
    for (const std::string& text : texts)
        ASSERT_EQ(counts.contains(text), mirror.contains(text));
    counts.clear();
    EXPECT_FALSE(counts.contains(texts.front()));
    EXPECT_EQ(counts.distinct(), 0u);
}

// Each result remembers its document and number, whatever is removed around it.
TEST(ResultsList, EachResultKnowsWhereItCameFrom)
{
    ResultsList list;
    RunObserver observer;
    RunResults results(list, kWithSource, observer);
    results.beginDocument(0, "/a.doc");
    // The third argument is the number later read back by sourceElement; a result added without
    // one keeps 0, as third shows.
    results.add(kMainWindowResults, "first", 3);
    results.add(kMainWindowResults, "second", 7);
    results.beginDocument(1, "/b.doc");
    results.add(kBetweenResults, "third");
    // A typed-in entry has no source, and its path reads empty.
    list.append("typed in");
    EXPECT_EQ(list.sourcePath(0), "/a.doc");
    EXPECT_EQ(list.sourceElement(1), 7u);
    // After row 0 is removed, the rows shift down and each still reports its own source.
    list.remove(0);
    EXPECT_EQ(list.text(0), "/a.doc, second");
    EXPECT_EQ(list.sourcePath(0), "/a.doc");
    EXPECT_EQ(list.sourcePath(1), "/b.doc");
    EXPECT_EQ(list.sourceElement(1), 0u);
    EXPECT_EQ(list.sourcePath(2), "");
    list.clear();
    // After clear, a source handed straight to append is kept for the new entry.
    list.append("after", {"/c.doc", 1});
    EXPECT_EQ(list.sourcePath(0), "/c.doc");
}

} // namespace
} // namespace lindenmoor
