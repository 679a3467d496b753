#pragma once

#include "common/list_listener.h"
#include "common/text_arena.h"
#include "results/result_target.h"
#include "results/text_counts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lindenmoor {

// The ordered list of results, each one text with a tick the user may set and the document it
// came from. Indexes run from 0.
// Texts live in an arena and the already-listed test in a hash index beside the list, so a
// list of millions stays compact and the test stays fast; the index answers exactly as a
// scan over every entry would.
class ResultsList final : public ResultTarget {
public:
    std::size_t count() const noexcept { return m_entries.size(); }

    // Throws Error when index is out of range. The view lasts until the list changes.
    std::string_view text(std::size_t index) const;
    bool ticked(std::size_t index) const;
    void setTicked(std::size_t index, bool ticked);

    // Appends text, unticked, at the end.
    void append(std::string_view text, const ResultSource& source = {}) override;

    // Where result index came from: its document's path (empty when not known) and number.
    std::string_view sourcePath(std::size_t index) const;
    std::size_t sourceElement(std::size_t index) const;
    // The result as found, without the document's path that text() may carry in front.
    std::string_view foundText(std::size_t index) const;
    void setAllTicked(bool ticked) noexcept;

    // True when some entry equals text exactly: same characters, case-sensitive, no trimming.
    bool isListed(std::string_view text) const override;

    void remove(std::size_t index);
    void clear();

    // The listener is told of every change but ticks; nullptr for none.
    void setListener(ListListener* listener) noexcept { m_listener = listener; }

private:
    static constexpr std::uint32_t kNoDocument = UINT32_MAX;

    struct Entry {
        const char* data;
        std::uint32_t size;
        std::uint32_t document; // into m_documents, or kNoDocument
        std::uint32_t element;
        std::uint8_t separatorSize; // after the path at the front, when prefixed
        bool prefixed;
        bool ticked;
        std::string_view view() const noexcept { return {data, size}; }
    };

    const Entry& entry(std::size_t index) const;
    std::uint32_t documentOf(std::string_view path);
    void buildIndex() const;
    void compactIfWasteful();

    TextArena m_arena;
    std::vector<Entry> m_entries;
    std::size_t m_liveBytes = 0;
    std::size_t m_deadBytes = 0; // bytes of removed entries still held by the arena

    // The documents results came from, each path once; kept until the list is cleared.
    TextArena m_documentArena;
    std::vector<std::string_view> m_documents;
    std::unordered_map<std::string_view, std::uint32_t> m_documentIndex;

    // Built on the first already-listed test, then kept up to date: how many entries hold
    // each text.
    mutable TextCounts m_index;
    mutable bool m_indexed = false;

    ListListener* m_listener = nullptr;
};

} // namespace lindenmoor
