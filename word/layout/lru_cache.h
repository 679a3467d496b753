#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace lindenmoor {

// Remembers up to a fixed number of values by text key, forgetting the one used least lately
// to make room: memory stays bounded whatever a document asks for. Not thread-safe.
template <class Value> class LruCache {
public:
    explicit LruCache(std::size_t capacity)
        : m_capacity(capacity == 0 ? 1 : capacity)
    {
    }

    // The value kept for key, now the most lately used; nullopt when there is none.
    std::optional<Value> find(const std::string& key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return std::nullopt;
        m_order.splice(m_order.begin(), m_order, found->second);
        return found->second->second;
    }

    void insert(const std::string& key, Value value)
    {
        if (const auto found = m_index.find(key); found != m_index.end()) {
            found->second->second = std::move(value);
            m_order.splice(m_order.begin(), m_order, found->second);
            return;
        }
        if (m_index.size() == m_capacity) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(key, std::move(value));
        m_index.emplace(key, m_order.begin());
    }

    std::size_t size() const noexcept { return m_index.size(); }

private:
    using Entries = std::list<std::pair<std::string, Value>>;
    std::size_t m_capacity;
    Entries m_order; // most lately used first
    std::unordered_map<std::string, typename Entries::iterator> m_index;
};

} // namespace lindenmoor
