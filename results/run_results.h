#pragma once

#include "results/add_result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lindenmoor {

class ResultTarget;
class RunObserver;

// The results of one run: each is added to the target as the options and the command's style
// say, counted, and told to the observer with the document it came from.
class RunResults {
public:
    RunResults(ResultTarget& target, const ResultOptions& options, RunObserver& observer) noexcept
        : m_target(target)
        , m_options(options)
        , m_observer(observer)
    {
    }

    // The part of a document a result comes from, and for a comment who wrote it and when.
    struct Part {
        std::string_view name = {};
        std::string_view author = {};
        std::string_view date = {};
    };
    // The part of the current document at an offset of its text.
    using PartAt = std::function<Part(std::size_t offset)>;
    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

    // The document the next results come from, and how to tell the part each comes from.
    void beginDocument(std::size_t index, std::string path, PartAt partAt = {});

    // Adds text from the current document; element is its paragraph or line number there
    // (0: none), offset where it starts in the document's text (kNoOffset: not known).
    // Returns false when the duplicate test refused it, or the document has given as many
    // results as the options allow. Throws when the target cannot take it.
    bool add(const ResultStyle& style, std::string_view text, std::size_t element = 0,
        std::size_t offset = kNoOffset);
    // Whether the current document has given as many results as the options allow: a command
    // need look no further in it.
    bool documentFull() const noexcept { return m_addedInDocument >= m_options.perDocument; }

    const ResultOptions& options() const noexcept { return m_options; }
    const std::string& path() const noexcept { return m_path; }
    std::size_t added() const noexcept { return m_added; }

private:
    ResultTarget& m_target;
    ResultOptions m_options;
    RunObserver& m_observer;
    std::size_t m_document = 0;
    std::string m_path;
    PartAt m_partAt;
    std::string m_entry;
    std::size_t m_added = 0;
    std::size_t m_addedInDocument = 0;
};

} // namespace lindenmoor
