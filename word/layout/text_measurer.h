#pragma once

#include "word/layout/formatting.h"
#include "word/layout/word_widths.h"

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class FontCatalog;
class FontFace;

// Measures text as a word processor sets it: advances from the fonts' design units, unhinted,
// without kerning, in twips per character. One measurer serves one document on one thread;
// the words measured are remembered for the documents that thread lays out next, up to a
// bound (documents of one folder share most of their words and formats).
class TextMeasurer {
public:
    explicit TextMeasurer(FontCatalog& catalog);

    // Registers a format; the number names it in measure().
    std::size_t formatIndex(const RunFormat& format);
    const RunFormat& format(std::size_t index) const { return m_formats.at(index).format; }

    // The advance of each character of text (one word, or any piece without line ends), in
    // twips, written to advances (text.size() of them). Characters of one cluster give their
    // width to its first character.
    void measure(std::size_t formatIndex, std::u32string_view text, float* advances);

private:
    struct Format {
        RunFormat format;
        const FontFace* face = nullptr;
        // Reference-device dots per font design unit, at the format's size and scale, and at
        // the size of small capitals.
        double dotsPerUnit = 0;
        double smallCapitalDotsPerUnit = 0;
        WordWidths* words = nullptr; // the thread's words of this format
    };

    void shape(const Format& format, std::u32string_view text, float* advances);

    FontCatalog& m_catalog;
    std::vector<Format> m_formats;
    std::u32string m_shaped;
};

} // namespace lindenmoor
