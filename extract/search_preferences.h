#pragma once

#include "extract/text_matching.h"
#include "word/shared/text_parts.h"

#include <string>

namespace lindenmoor {

class Platform;
class Workspace;

// What the user chose to read beyond the main text, how plain text is decoded and how search
// texts are matched; kept in the settings store between sessions. All off by default.
struct SearchPreferences {
    TextParts parts;
    TextMatching matching;
    std::string textEncoding; // of plain text; empty: told from its bytes

    bool any() const noexcept
    {
        return parts.any() || parts.changeView() != ChangeView::Final || matching != TextMatching{}
        || !textEncoding.empty();
    }
    bool operator==(const SearchPreferences&) const = default;
};

SearchPreferences loadSearchPreferences(Platform& platform);
void saveSearchPreferences(Platform& platform, const SearchPreferences& preferences);

// The preferences the workspace's runs use, and those it uses now.
void applySearchPreferences(Workspace& workspace, const SearchPreferences& preferences);
SearchPreferences searchPreferencesOf(const Workspace& workspace);

// The caption of the results options, which says what is read or matched unlike the
// default: "Results Option", "Results Option — also headers, comments", "Results Option —
// regular expressions", "Results Option — also text boxes; case matched, whole words; text in
// windows-1251".
std::string resultsOptionCaption(const SearchPreferences& preferences);

} // namespace lindenmoor
