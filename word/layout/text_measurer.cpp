#include "word/layout/text_measurer.h"

#include "word/layout/font_catalog.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace lindenmoor {

namespace {

// Text is set without kerning, but with the fonts' standard ligatures, as the layout these
// lines are compared with sets it: "tt" and "ff" in Calibri's stand-in are narrower than their
// letters.
const std::array<hb_feature_t, 1>& shapingFeatures()
{
    static const std::array<hb_feature_t, 1> features = [] {
        std::array<hb_feature_t, 1> made{};
        hb_feature_from_string("-kern", -1, &made[0]);
        return made;
    }();
    return features;
}

// Size of super- and subscript text against the text around it, in percent.
constexpr int kRaisedPercent = 58;
// Size of the capitals that stand for lower-case letters in small capitals, in percent.
constexpr int kSmallCapitalPercent = 80;
// The resolution text is measured at: dots of a reference device per twip.
constexpr double kDotsPerTwip = 6;

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

hb_buffer_t* threadBuffer()
{
    thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    return buffer.get();
}

// The words a thread has measured, per format, kept from one document to the next. Past the
// bounds, they are let go and measured again as they come.
constexpr std::size_t kMaxKeptWords = 40'000;
constexpr std::size_t kMaxKeptFormats = 2'000;

struct KeptWords {
    const FontCatalog* catalog = nullptr;
    std::vector<std::pair<RunFormat, std::unique_ptr<WordWidths>>> formats;
    std::size_t words = 0;
};

KeptWords& keptWords()
{
    thread_local KeptWords kept;
    return kept;
}

} // namespace

TextMeasurer::TextMeasurer(FontCatalog& catalog)
    : m_catalog(catalog)
{
    // No measurer of this thread holds a format's words now: they may all go.
    KeptWords& kept = keptWords();
    if (kept.catalog != &catalog || kept.formats.size() > kMaxKeptFormats
        || kept.words > kMaxKeptWords) {
        kept.formats.clear();
        kept.words = 0;
        kept.catalog = &catalog;
    }
}

std::size_t TextMeasurer::formatIndex(const RunFormat& format)
{
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].format == format)
            return i;
    Format made;
    made.format = format;
    made.face = m_catalog.face(format.family, format.bold, format.italic);
    // The font height in whole twips, as the layout keeps it: raised and small-capital
    // heights are cut down to whole twips.
    int height = format.halfPoints * 10;
    if (format.position != RunFormat::Position::Baseline)
        height = height * kRaisedPercent / 100;
    const double scale = format.scalePercent / 100.0 / made.face->unitsPerEm() * kDotsPerTwip;
    made.dotsPerUnit = height * scale;
    made.smallCapitalDotsPerUnit = height * kSmallCapitalPercent / 100 * scale;
    KeptWords& kept = keptWords();
    const auto known = std::find_if(kept.formats.begin(), kept.formats.end(),
        [&](const auto& entry) { return entry.first == format; });
    made.words = known != kept.formats.end()
        ? known->second.get()
        : kept.formats.emplace_back(format, std::make_unique<WordWidths>()).second.get();
    m_formats.push_back(std::move(made));
    return m_formats.size() - 1;
}

void TextMeasurer::measure(std::size_t formatIndex, std::u32string_view text, float* advances)
{
    if (text.empty())
        return;
    Format& format = m_formats.at(formatIndex);
    if (const float* known = format.words->find(text)) {
        std::copy(known, known + text.size(), advances);
        return;
    }
    shape(format, text, advances);
    format.words->add(text, advances);
    ++keptWords().words;
}

namespace {

// Shapes text in face and adds each glyph's advance, in font units, to its cluster's first
// character; marks the characters the face has no glyph for.
void shapeIn(const FontFace& face, std::u32string_view text, std::vector<double>& units,
    std::vector<bool>* missing)
{
    hb_buffer_t* buffer = threadBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
        static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    const auto& features = shapingFeatures();
    hb_shape(face.font(), buffer, features.data(), features.size());
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    units.assign(text.size(), 0.0);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = std::min<std::size_t>(glyphs[i].cluster, text.size() - 1);
        units[at] += positions[i].x_advance;
        if (missing && glyphs[i].codepoint == 0)
            (*missing)[at] = true;
    }
}

} // namespace

void TextMeasurer::shape(const Format& format, std::u32string_view text, float* advances)
{
    const RunFormat& run = format.format;
    m_shaped.assign(text);
    if (run.caps || run.smallCaps)
        for (char32_t& character : m_shaped)
            character = static_cast<char32_t>(u_toupper(static_cast<UChar32>(character)));

    // Advances are whole units of a reference device of 8,640 dots per inch (six to the twip),
    // each glyph's rounded on its own before they are added up, as the layout they are compared
    // with measures them: 78 characters of Courier New 10 pt fill 6.5 inches exactly, though
    // each is a shade over 6 points in the font's own units.
    const auto inTwips = [&](double units, std::size_t i) {
        const bool small = run.smallCaps && u_islower(static_cast<UChar32>(text[i]));
        const double perUnit = small ? format.smallCapitalDotsPerUnit : format.dotsPerUnit;
        return static_cast<float>(std::round(units * perUnit) / kDotsPerTwip);
    };
    std::vector<bool> missing(text.size(), false);
    std::vector<double> units;
    shapeIn(*format.face, m_shaped, units, &missing);
    for (std::size_t i = 0; i < text.size(); ++i)
        advances[i] = inTwips(units[i], i);

    // What the font lacks is shaped as one piece in a font that has it, so that scripts
    // whose letters join are measured joined.
    std::vector<double> fallbackUnits;
    for (std::size_t begin = 0; begin < text.size();) {
        if (!missing[begin]) {
            ++begin;
            continue;
        }
        std::size_t end = begin + 1;
        while (end < text.size() && missing[end])
            ++end;
        const FontFace* other
            = m_catalog.fallback(run.family, m_shaped[begin], run.bold, run.italic);
        if (other) {
            const std::u32string_view piece
                = std::u32string_view(m_shaped).substr(begin, end - begin);
            shapeIn(*other, piece, fallbackUnits, nullptr);
            const double inOwnUnits
                = static_cast<double>(format.face->unitsPerEm()) / other->unitsPerEm();
            for (std::size_t i = begin; i < end; ++i)
                advances[i] = inTwips(fallbackUnits[i - begin] * inOwnUnits, i);
        }
        begin = end;
    }

    if (run.spacingTwips)
        for (std::size_t i = 0; i < text.size(); ++i)
            advances[i] += static_cast<float>(run.spacingTwips);
}

} // namespace lindenmoor
