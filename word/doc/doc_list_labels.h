#pragma once

#include "word/doc/doc_formatting.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace lindenmoor {

// The counters of a Word binary document's lists as Word advances them, paragraph by
// paragraph: a paragraph at a level counts that level on and starts every deeper one afresh;
// a list format that restarts a level starts it again the first time a paragraph uses it. A
// level's text shows the counters of the levels it names in their formats.
class DocListCounters {
public:
    static constexpr int kLevels = 9;

    explicit DocListCounters(const DocFormatting& formatting) noexcept
        : m_formatting(formatting)
    {
    }

    // A list paragraph's label: the level that shows it, and its text in UTF-8 as the level
    // gives it (the characters of symbol fonts at U+F0xx).
    struct Label {
        const DocListLevel* level = nullptr;
        std::string text;
    };
    // The label of the next paragraph of a list format (from 1) at a level, counted; nullopt
    // for a paragraph of no list.
    std::optional<Label> next(int listFormat, int level);

private:
    const DocFormatting& m_formatting;
    std::map<std::uint32_t, std::array<std::optional<int>, kLevels>> m_counters; // by list id
    std::set<std::pair<int, int>> m_restarted; // list formats and levels restarted once
};

// The numbers of a Word 6.0/95 document's paragraphs as Word advances them. Such a file has no
// lists: a numbered paragraph carries the format of its number (an autonumber level descriptor)
// and a level, 1 to 9 for the outline, higher for a list of its own. The outline counts levels
// as Word 97 lists do; a list counts on over a run of paragraphs of the same format and starts
// afresh after a paragraph of another format or none.
class Word6ListCounters {
public:
    // codePage: that of the document's 8-bit text.
    Word6ListCounters(const DocFormatting& formatting, int codePage) noexcept
        : m_formatting(formatting)
        , m_codePage(codePage)
    {
    }

    // The label of the next paragraph in UTF-8 (the characters of symbol fonts at U+F0xx),
    // counted; nullopt for a paragraph not numbered, or numbered by a descriptor that cannot
    // be read.
    std::optional<std::string> next(const DocFormatting::ParagraphRun* paragraph);

    struct Format {
        int numberFormat = 0; // nfc: as Word 97 lists', 23 a bullet
        bool previous = false; // the outline levels above are shown before the number
        std::uint16_t font = 0;
        int start = 1;
        std::string before; // 8-bit text in the font
        std::string after;

        bool operator==(const Format&) const = default;
    };

private:
    std::string formatText(const Format& format, std::string_view bytes) const;

    const DocFormatting& m_formatting;
    int m_codePage;
    std::optional<Format> m_list; // the format of the list the last paragraph was in
    int m_listCounter = 0;
    std::array<std::optional<int>, DocListCounters::kLevels> m_outline;
    std::array<std::optional<Format>, DocListCounters::kLevels> m_outlineFormats;
};

} // namespace lindenmoor
