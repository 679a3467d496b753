/*
 * Adds one result to a target, with the document's entry in front when asked, unless the style's
 * duplicate test finds it already listed. The return value tells whether the result was added.
 */
#include "results/add_result.h"

#include "results/result_target.h"

#include <string>

namespace lindenmoor {

bool addResult(ResultTarget& results, const ResultOptions& options, const ResultStyle& style,
    std::string_view documentEntry, std::string_view text)
{
    std::string withSource;
    std::string_view entry = text;
    if (options.showSourceFilename) {
        withSource.reserve(documentEntry.size() + style.separator.size() + text.size());
        withSource.append(documentEntry).append(style.separator).append(text);
        entry = withSource;
    }
    if (style.duplicates != DuplicateMode::None && !options.keepDuplicates) {
        // Bare tests the text without its path, so the same text from two documents counts as a
        // duplicate; Final tests the entry exactly as it would be added.
        const std::string_view tested = style.duplicates == DuplicateMode::Bare ? text : entry;
        if (results.isListed(tested))
            return false;
    }
    results.append(entry);
    return true;
}

} // namespace lindenmoor
