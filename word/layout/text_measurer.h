#pragma once

#include "word/layout/word_widths.h"
#include "word/model/formatting.h"

#include <cstdint>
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

    // Words up to this long are shaped whole and remembered; longer ones are shaped piece by
    // piece, each ending where the text after it is shaped the same on its own, and are not
    // remembered (no real word or address is as long; a run of encoded data may be).
    static constexpr std::size_t kLongestWholeWord = 1024;

    // The advance of each character of text (one word, or any piece without line ends), in
    // twips, written to advances (text.size() of them). Characters of one cluster give their
    // width to its first character.
    void measure(std::size_t formatIndex, std::u32string_view text, float* advances);
    // The advances of word's characters from index from on, as measure() gives them, but of
    // a piece only: the whole word (from being 0) when it is no longer than kLongestWholeWord,
    // otherwise up to kLongestWholeWord characters. Returns how many were written.
    std::size_t measurePiece(
        std::size_t formatIndex, std::u32string_view word, std::size_t from, float* advances);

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

    struct LackingRun { // characters the format's face lacks, shaped in another
        std::size_t begin = 0; // in the word
        const FontFace* face = nullptr;
        std::uint32_t script = 0;
        std::size_t goesOnAt = static_cast<std::size_t>(-1); // where the next piece takes it up
    };
    // What is known of the long word measured last, by its place and format: its pieces are
    // measured one after another.
    struct LongWord {
        const char32_t* data = nullptr;
        std::size_t size = 0;
        bool upperCase = false;
        std::uint32_t script = 0; // the shaper's
        LackingRun run; // the one the last piece ended within, if any
    };

    // Shapes the piece of word that starts at from; returns its length.
    std::size_t shape(
        const Format& format, std::u32string_view word, std::size_t from, float* advances);
    // The script the shaper takes a long word to be in, as it would take the whole word.
    std::uint32_t scriptOf(const Format& format, std::u32string_view word, std::size_t from);

    FontCatalog& m_catalog;
    std::vector<Format> m_formats;
    std::u32string m_shaped;
    LongWord m_longWord;
    std::vector<float> m_measured; // a piece's advances before it is cut
};

} // namespace lindenmoor
