#pragma once

#include "common/list_listener.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lindenmoor {

// The ordered list of documents every extraction command works through. An entry is a file's
// full path, exactly as the command that added it formed it; nothing is checked on adding and
// the same path may be listed more than once. Indexes run from 0.
class DocumentList {
public:
    void add(std::string path);
    std::size_t count() const noexcept { return m_entries.size(); }

    // Throws Error when index is out of range.
    const std::string& text(std::size_t index) const;
    // Every entry's text, in list order: what a run works through.
    const std::vector<std::string>& texts() const noexcept { return m_entries; }
    void remove(std::size_t index);

    void clear();

    // The listener is told of every change; nullptr for none.
    void setListener(ListListener* listener) noexcept { m_listener = listener; }

private:
    std::vector<std::string> m_entries;
    ListListener* m_listener = nullptr;
};

} // namespace lindenmoor
