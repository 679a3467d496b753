#pragma once

#include "word/layout/lru_cache.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct hb_font_t;

namespace lindenmoor {

// One font file's face, ready for shaping. Shared by every thread; never changed once made.
class FontFace {
public:
    FontFace(hb_font_t* font, unsigned unitsPerEm, std::string file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    hb_font_t* font() const noexcept { return m_font; }
    unsigned unitsPerEm() const noexcept { return m_unitsPerEm; }
    const std::string& file() const noexcept { return m_file; }
    bool hasGlyph(char32_t character) const;

private:
    hb_font_t* m_font;
    unsigned m_unitsPerEm;
    std::string m_file;
};

// Finds the font a document names, or the free font made to measure the same, through
// fontconfig; DejaVu (or whatever fontconfig offers) when nothing closer is installed.
class FontCatalog {
public:
    static FontCatalog& shared();

    // Never null.
    const FontFace* face(std::string_view family, bool bold, bool italic);
    // A face like family's that has a glyph for character, for text the family's font lacks;
    // null if none.
    const FontFace* fallback(std::string_view family, char32_t character, bool bold, bool italic);

    // The installed font that stands in for a family Word documents name.
    static std::string_view metricSubstitute(std::string_view family);
    // The family a document's font name means, as Word takes it: without the suffix of a
    // character-set variant ("Times New Roman CYR" is Times New Roman), and of a list
    // ("Liberation Sans;Arial") the first family installed or stood in for, else the first.
    static std::string resolvedFamily(std::string_view named);

private:
    FontCatalog();
    const FontFace* load(const std::string& file, int index);

    std::mutex m_mutex;
    // What was chosen for a family, and for a character a family lacks. Bounded: a document may
    // name any number of families, and East-Asian text holds thousands of characters.
    LruCache<const FontFace*> m_faces{1024};
    LruCache<const FontFace*> m_fallbacks{8192};
    // Every face loaded, at most one per installed font file; kept for the program's life.
    std::unordered_map<std::string, std::unique_ptr<FontFace>> m_byFile;
};

} // namespace lindenmoor
