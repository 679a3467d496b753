/*
 * Tests DocumentList, an ordered list of path strings. It checks that entries keep the order they
 * were added in, duplicates included, and that removing by index closes the gap. Indexes past the
 * end throw Error and leave the count unchanged. A listener given to setListener hears one notice
 * after each append and a notice before and after each removal and each clear.
 */
#include "documents/document_list.h"

#include "common/error.h"
#include "tests/support/list_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lindenmoor {
namespace {

using fixture::entries;

// Turns each notification into a string, index included, so a test can check the whole sequence of
// calls in one comparison.
struct RecordingListener : ListListener {
    std::vector<std::string> events;
    void appended() override { events.push_back("appended"); }
    void aboutToRemove(std::size_t index) override
    {
        events.push_back("aboutToRemove " + std::to_string(index));
    }
    void removed(std::size_t index) override
    {
        events.push_back("removed " + std::to_string(index));
    }
    void aboutToClear() override { events.push_back("aboutToClear"); }
    void cleared() override { events.push_back("cleared"); }
};

TEST(DocumentList, KeepsEntriesInOrderDuplicatesIncluded)
{
    DocumentList list;
    list.add("/d/b.doc");
    list.add("/d/a.doc");
    list.add("/d/b.doc");
    EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/b.doc", "/d/a.doc", "/d/b.doc"}));
}

TEST(DocumentList, RemovalKeepsTheOrderOfTheOthers)
{
    DocumentList list;
    for (const char* path : {"1", "2", "3", "4"})
        list.add(path);
    // After this removal the list is 1, 3, 4, so index 2 in the next call names "4" and leaves 1
    // and 3.
    list.remove(1);
    list.remove(2);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"1", "3"}));
}

TEST(DocumentList, RefusesPositionsOutsideTheList)
{
    DocumentList list;
    list.add("only");
    // With one entry, index 1 is one past the end: both reading and removing must throw, and the
    // count stays 1.
    EXPECT_THROW(list.text(1), Error);
    EXPECT_THROW(list.remove(1), Error);
    EXPECT_EQ(list.count(), 1u);
}

TEST(DocumentList, TellsItsListenerAroundEveryChange)
{
    DocumentList list;
    RecordingListener listener;
    list.setListener(&listener);
    list.add("a");
    list.add("b");
    list.remove(0);
    list.clear();
    EXPECT_EQ(listener.events,
        (std::vector<std::string>{
            "appended", "appended", "aboutToRemove 0", "removed 0", "aboutToClear", "cleared"}));
    EXPECT_EQ(list.count(), 0u);
}

} // namespace
} // namespace lindenmoor
