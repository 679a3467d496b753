/*
 * Builds each result's listed text, optionally with the document's path and the style's separator
 * in front, applies the duplicate test and the per-document limit, then hands the result to the
 * target and the observer.
 */
#include "results/run_results.h"

#include "common/run_observer.h"
#include "results/result_target.h"

namespace lindenmoor {

void RunResults::beginDocument(std::size_t index, std::string path, PartAt partAt)
{
    m_document = index;
    m_path = std::move(path);
    m_partAt = std::move(partAt);
    // The per-document limit starts again for each document; the run's total does not.
    m_addedInDocument = 0;
}

bool RunResults::add(
    const ResultStyle& style, std::string_view text, std::size_t element, std::size_t offset)
{
    if (documentFull())
        return false;
    std::string_view entry = text;
    std::size_t prefixSize = 0;
    if (m_options.showSourceFilename) {
        prefixSize = m_path.size() + style.separator.size();
        m_entry.clear();
        m_entry.append(m_path).append(style.separator).append(text);
        entry = m_entry;
    }
    if (style.duplicates != DuplicateMode::None && !m_options.keepDuplicates) {
        // Bare tests the text as found, so the same words from two documents are duplicates even
        // when each entry carries its own path.
        const std::string_view tested = style.duplicates == DuplicateMode::Bare ? text : entry;
        if (m_target.isListed(tested))
            return false;
    }
    m_target.append(entry, {m_path, element, prefixSize});
    ++m_added;
    ++m_addedInDocument;
    const Part part = m_partAt && offset != kNoOffset ? m_partAt(offset) : Part{};
    m_observer.resultAdded(
        {entry, text, m_document, m_path, element, part.name, part.author, part.date});
    return true;
}

} // namespace lindenmoor
