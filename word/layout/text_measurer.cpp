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
    for (std::size_t done = 0; done < text.size();)
        done += measurePiece(formatIndex, text, done, advances + done);
}

std::size_t TextMeasurer::measurePiece(
    std::size_t formatIndex, std::u32string_view word, std::size_t from, float* advances)
{
    if (from >= word.size())
        return 0;
    Format& format = m_formats.at(formatIndex);
    if (word.size() > kLongestWholeWord || from > 0)
        return shape(format, word, from, advances);
    if (const float* known = format.words->find(word)) {
        std::copy(known, known + word.size(), advances);
        return word.size();
    }
    shape(format, word, 0, advances);
    format.words->add(word, advances);
    ++keptWords().words;
    return word.size();
}

namespace {

// A piece of a long word is shaped with this many characters after it, so that where it may
// end is judged with the text that follows in view.
constexpr std::size_t kPieceLookahead = 64;
// As many characters around a piece as the shaper looks at beyond it.
constexpr std::size_t kShapingContext = 5;

// What the shaper tells of each character of a piece about cutting the text before it.
enum class Cut : unsigned char { NotACluster, Safe, Unsafe };

// Shapes text[offset, offset + length) in face, with the characters around it as context, and
// adds each glyph's advance, in font units, to its cluster's first character (units has length
// of them); marks the characters the face has no glyph for and, given cuts, whether the text
// may be cut before each one with both sides shaped on their own as they are together.
// script is the one to shape in, or HB_SCRIPT_INVALID to take it from the text; returns the
// one shaped in.
hb_script_t shapeIn(const FontFace& face, std::u32string_view text, std::size_t offset,
    std::size_t length, hb_script_t script, std::vector<double>& units, std::vector<bool>* missing,
    std::vector<Cut>* cuts)
{
    hb_buffer_t* buffer = threadBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
        static_cast<int>(text.size()), static_cast<unsigned>(offset), static_cast<int>(length));
    hb_buffer_set_script(buffer, script);
    hb_buffer_guess_segment_properties(buffer);
    const auto& features = shapingFeatures();
    hb_shape(face.font(), buffer, features.data(), features.size());
    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    units.assign(length, 0.0);
    if (cuts)
        cuts->assign(length, Cut::NotACluster);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t cluster = glyphs[i].cluster;
        const std::size_t at = std::min(cluster - std::min(cluster, offset), length - 1);
        units[at] += positions[i].x_advance;
        if (missing && glyphs[i].codepoint == 0)
            (*missing)[at] = true;
        if (cuts) {
            if (hb_glyph_info_get_glyph_flags(&glyphs[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK)
                (*cuts)[at] = Cut::Unsafe;
            else if ((*cuts)[at] == Cut::NotACluster)
                (*cuts)[at] = Cut::Safe;
        }
    }
    return hb_buffer_get_script(buffer);
}

// Where a piece of a long word ends: at the last place in its second half where the text may
// be cut; failing that (text no real document holds), at the most a piece may take.
std::size_t pieceLength(const std::vector<Cut>& cuts)
{
    constexpr std::size_t kMost = TextMeasurer::kLongestWholeWord;
    for (std::size_t at = kMost; at > kMost / 2; --at)
        if (cuts[at] == Cut::Safe)
            return at;
    return kMost;
}

char32_t shown(const RunFormat& run, char32_t character)
{
    if (run.caps || run.smallCaps)
        return static_cast<char32_t>(u_toupper(static_cast<UChar32>(character)));
    return character;
}

} // namespace

std::uint32_t TextMeasurer::scriptOf(
    const Format& format, std::u32string_view word, std::size_t from)
{
    const bool upperCase = format.format.caps || format.format.smallCaps;
    if (from == 0 || m_longWord.data != word.data() || m_longWord.size != word.size()
        || m_longWord.upperCase != upperCase) {
        // As the shaper guesses it: the first character's that is of a script of its own.
        hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
        hb_script_t script = HB_SCRIPT_INVALID;
        for (const char32_t character : word) {
            const hb_script_t its = hb_unicode_script(unicode, shown(format.format, character));
            if (its != HB_SCRIPT_COMMON && its != HB_SCRIPT_INHERITED && its != HB_SCRIPT_UNKNOWN) {
                script = its;
                break;
            }
        }
        m_longWord = {word.data(), word.size(), upperCase, static_cast<std::uint32_t>(script), {}};
    }
    return m_longWord.script;
}

std::size_t TextMeasurer::shape(
    const Format& format, std::u32string_view word, std::size_t from, float* advances)
{
    const RunFormat& run = format.format;
    // A word of ordinary length is shaped whole; a piece of a longer one with the text around
    // it as context, and as if the whole word were shaped.
    const bool whole = from == 0 && word.size() <= kLongestWholeWord;
    const std::size_t end
        = whole ? word.size() : std::min(word.size(), from + kLongestWholeWord + kPieceLookahead);
    const std::size_t contextBegin = whole ? 0 : from - std::min(from, kShapingContext);
    const std::size_t contextEnd = whole ? end : std::min(word.size(), end + kShapingContext);
    m_shaped.clear();
    for (const char32_t character : word.substr(contextBegin, contextEnd - contextBegin))
        m_shaped.push_back(shown(run, character));
    const std::size_t offset = from - contextBegin;
    const std::u32string_view text = word.substr(from, end - from);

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
    std::vector<Cut> cuts;
    const auto script
        = whole ? HB_SCRIPT_INVALID : static_cast<hb_script_t>(scriptOf(format, word, from));
    shapeIn(*format.face, m_shaped, offset, text.size(), script, units, &missing,
        whole ? nullptr : &cuts);
    m_measured.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        m_measured[i] = inTwips(units[i], i);

    // What the font lacks is shaped as one piece in a font that has it, so that scripts
    // whose letters join are measured joined. Of a long word, a run the piece before ended
    // within goes on in the face and script it began in, after what came of it as context;
    // and a piece ends within a run only where the other face may be cut too.
    const bool goesOn = !whole && from > 0 && m_longWord.run.goesOnAt == from;
    std::vector<std::pair<std::size_t, LackingRun>> runs; // by where they begin in the piece
    std::vector<double> fallbackUnits;
    std::vector<Cut> fallbackCuts;
    for (std::size_t begin = 0; begin < text.size();) {
        if (!missing[begin]) {
            ++begin;
            continue;
        }
        std::size_t end = begin + 1;
        while (end < text.size() && missing[end])
            ++end;
        LackingRun lacking = begin == 0 && goesOn
            ? m_longWord.run
            : LackingRun{from + begin,
                m_catalog.fallback(run.family, m_shaped[offset + begin], run.bold, run.italic),
                HB_SCRIPT_INVALID, 0};
        if (lacking.face) {
            const std::size_t before = std::min(kShapingContext, from + begin - lacking.begin);
            const std::u32string_view piece = std::u32string_view(m_shaped).substr(
                offset + begin - before, end - begin + before);
            lacking.script = shapeIn(*lacking.face, piece, before, end - begin,
                static_cast<hb_script_t>(lacking.script), fallbackUnits, nullptr,
                whole ? nullptr : &fallbackCuts);
            const double inOwnUnits
                = static_cast<double>(format.face->unitsPerEm()) / lacking.face->unitsPerEm();
            for (std::size_t i = begin; i < end; ++i) {
                m_measured[i] = inTwips(fallbackUnits[i - begin] * inOwnUnits, i);
                if (!whole && i > begin && fallbackCuts[i - begin] != Cut::Safe)
                    cuts[i] = Cut::Unsafe;
            }
        }
        runs.emplace_back(begin, lacking);
        begin = end;
    }

    const std::size_t length
        = word.size() - from <= kLongestWholeWord ? text.size() : pieceLength(cuts);
    m_longWord.run = {};
    if (length < text.size() && missing[length - 1] && missing[length]) {
        for (const auto& [begin, lacking] : runs)
            if (begin < length)
                m_longWord.run = lacking;
        m_longWord.run.goesOnAt = from + length;
    }
    std::copy(
        m_measured.begin(), m_measured.begin() + static_cast<std::ptrdiff_t>(length), advances);
    if (run.spacingTwips)
        for (std::size_t i = 0; i < length; ++i)
            advances[i] += static_cast<float>(run.spacingTwips);
    return length;
}

} // namespace lindenmoor
