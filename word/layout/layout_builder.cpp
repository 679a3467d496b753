#include "word/layout/layout_builder.h"

#include "common/encoding.h"
#include "common/error.h"
#include "word/layout/characters.h"
#include "word/layout/font_catalog.h"
#include "word/layout/line_breaker.h"
#include "word/layout/text_measurer.h"
#include "word/shared/reader_limits.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

namespace lindenmoor {

namespace {

using namespace characters;

bool isMark(char32_t c)
{
    return c == kNoteMark || c == kCommentMark;
}

bool takesNoRoom(char32_t c)
{
    return c == kTab || endsLine(c) || c == kOptionalHyphen || isMark(c);
}

bool isSpace(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
}

// A paragraph's advances, measured only as far as the line breaker reads them: a word at a
// time (a piece at a time of a very long one), so that the measurer's memory of words serves
// every later occurrence of the same word in the same format.
class MeasuredParagraph final : public ParagraphAdvances {
public:
    explicit MeasuredParagraph(TextMeasurer& measurer)
        : m_measurer(measurer)
    {
    }

    // Starts on text, whose spans begin at spanStarts (ascending, the first at 0) and are set
    // in formats (the measurer's, one a span), and whose inline objects are objectWidths wide
    // (in order); mayBeNegative: whether a format's spacing is.
    void start(std::u32string_view text, std::span<const std::size_t> spanStarts,
        std::span<const std::size_t> formats, std::span<const int> objectWidths, bool mayBeNegative)
    {
        restart(mayBeNegative, text.size());
        m_text = text;
        m_spanStarts = spanStarts;
        m_formats = formats;
        m_objectWidths = objectWidths;
        m_nextObject = 0;
        m_span = 0;
        m_wordBegin = m_wordEnd = 0;
    }

    // The width of text set in format as a paragraph of its own (which this one is then).
    double width(std::u32string_view text, std::size_t format)
    {
        const std::size_t spanStart = 0;
        start(text, {&spanStart, 1}, {&format, 1}, {}, false);
        double sum = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            sum += (*this)[i];
        return sum;
    }

private:
    void measure(std::vector<float>& advances, std::size_t end) override
    {
        while (advances.size() < end) {
            const std::size_t at = advances.size();
            if (at >= m_wordEnd)
                findWord(at);
            const char32_t c = m_text[at];
            if (takesNoRoom(c)) {
                advances.push_back(0);
            } else if (c == kObject) {
                const bool known = m_nextObject < m_objectWidths.size();
                advances.push_back(known ? static_cast<float>(m_objectWidths[m_nextObject++]) : 0);
            } else if (isSpace(c) || c == kNoBreakHyphen) {
                const char32_t shown = c == kNoBreakHyphen ? U'-' : c;
                float advance = 0;
                m_measurer.measure(m_format, std::u32string_view(&shown, 1), &advance);
                advances.push_back(advance);
            } else {
                const std::u32string_view word
                    = m_text.substr(m_wordBegin, m_wordEnd - m_wordBegin);
                advances.resize(at + std::min(m_wordEnd - at, TextMeasurer::kLongestWholeWord));
                advances.resize(at
                    + m_measurer.measurePiece(
                        m_format, word, at - m_wordBegin, advances.data() + at));
            }
        }
    }

    // The word (or the one character a space or mark is) that starts at begin, within its span.
    void findWord(std::size_t begin)
    {
        while (m_span + 1 < m_spanStarts.size() && m_spanStarts[m_span + 1] <= begin)
            ++m_span;
        const std::size_t spanEnd
            = m_span + 1 < m_spanStarts.size() ? m_spanStarts[m_span + 1] : m_text.size();
        const auto inWord = [](char32_t c) {
            return !takesNoRoom(c) && !isSpace(c) && c != kNoBreakHyphen && c != kObject;
        };
        m_format = m_formats[m_span];
        m_wordBegin = begin;
        m_wordEnd = begin + 1;
        if (inWord(m_text[begin]))
            while (m_wordEnd < spanEnd && inWord(m_text[m_wordEnd]))
                ++m_wordEnd;
    }

    TextMeasurer& m_measurer;
    std::u32string_view m_text;
    std::span<const std::size_t> m_spanStarts;
    std::span<const std::size_t> m_formats;
    std::span<const int> m_objectWidths;
    std::size_t m_nextObject = 0;
    std::size_t m_span = 0;
    std::size_t m_format = 0;
    std::size_t m_wordBegin = 0;
    std::size_t m_wordEnd = 0;
};

// Where the first line's text starts: after the first-line indent and the list label with
// what follows it.
double firstLineStart(
    const ParagraphFormat& format, MeasuredParagraph& measure, TextMeasurer& measurer)
{
    double x = format.leftIndent + format.firstLineIndent;
    const ListLabel& label = format.label;
    if (label.text.empty())
        return x;
    const std::size_t labelFormat = measurer.formatIndex(label.format);
    x += measure.width(label.text, labelFormat);
    switch (label.suffix) {
    case ListLabel::Suffix::Space:
        return x + measure.width(U" ", labelFormat);
    case ListLabel::Suffix::Nothing:
        return x;
    case ListLabel::Suffix::Tab:
        break;
    }
    if (label.tabStop && *label.tabStop > x)
        return *label.tabStop;
    for (const TabStop& stop : format.tabs)
        if (stop.kind != TabStop::Kind::Bar && stop.position > x)
            return stop.position;
    if (format.firstLineIndent < 0 && format.leftIndent > x)
        return format.leftIndent;
    const double every = std::max(1, format.defaultTabStop);
    return (std::floor(x / every) + 1) * every;
}

} // namespace

LayoutBuilder::LayoutBuilder(FontCatalog& catalog)
    : m_catalog(catalog)
{
}

bool LayoutBuilder::collecting() const
{
    return !m_inFootnote && (m_cells.empty() || !m_cells.back().covered);
}

void LayoutBuilder::append(std::string_view characters)
{
    if (characters.empty())
        return;
    if (m_text.size() + characters.size() > limits::kMaxDocumentTextBytes)
        throw Error("The document's text is larger than the limit of "
            + std::to_string(limits::kMaxDocumentTextBytes >> 20) + " MiB");
    growWithin(m_text, characters.size(), m_memory);
    // Text mostly comes in the format of the text before it.
    std::size_t format = m_lastFormat;
    if (format >= m_formats.size() || !(m_formats[format] == m_runFormat)) {
        format = 0;
        while (format < m_formats.size() && !(m_formats[format] == m_runFormat))
            ++format;
        if (format == m_formats.size())
            m_formats.push_back(m_runFormat);
        m_lastFormat = format;
    }
    if (m_spans.size() == m_spanBegin || m_spans.back().format != format) {
        growWithin(m_spans, 1, m_memory);
        m_spans.push_back({m_text.size(), format});
    }
    m_text.append(characters);
    m_afterParagraphMark = false;
}

namespace {

// Whether Word sets a character in a run's complex-script font: Hebrew, Arabic, Syriac,
// Thaana, N'Ko, the Indic scripts, Thai and Lao, and Hebrew and Arabic presentation forms.
bool isComplexScript(UChar32 c)
{
    return (c >= 0x0590 && c <= 0x07FF) || (c >= 0x0900 && c <= 0x0EFF)
        || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Whether Word sets a character in a run's East-Asian font: Han, kana, Hangul, their
// punctuation and the full-width forms.
bool isEastAsian(UChar32 c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

enum class Script : unsigned char { Latin, Complex, EastAsian };

} // namespace

void LayoutBuilder::appendInScripts(std::string_view utf8)
{
    // Most text is in a run whose scripts all take its one font and size, or is ASCII.
    const RunFormat& run = m_runFormat;
    const bool complexOwn = (!run.complexFamily.empty() && run.complexFamily != run.family)
        || (run.complexHalfPoints != 0 && run.complexHalfPoints != run.halfPoints);
    const bool eastAsianOwn = !run.eastAsianFamily.empty() && run.eastAsianFamily != run.family;
    if ((!complexOwn && !eastAsianOwn) || asciiRunEnd(utf8, 0) == utf8.size()) {
        append(utf8);
        return;
    }
    const RunFormat latin = m_runFormat;
    RunFormat complex = latin;
    if (!latin.complexFamily.empty())
        complex.family = latin.complexFamily;
    if (latin.complexHalfPoints != 0)
        complex.halfPoints = latin.complexHalfPoints;
    RunFormat eastAsian = latin;
    if (!latin.eastAsianFamily.empty())
        eastAsian.family = latin.eastAsianFamily;
    const auto formatOf = [&](Script script) -> const RunFormat& {
        return script == Script::Complex  ? complex
            : script == Script::EastAsian ? eastAsian
                                          : latin;
    };
    // Runs of characters of one script, each in its own font; ASCII spaces and signs stay in
    // the run they stand in.
    std::size_t start = 0;
    Script current = Script::Latin;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t here = at;
        UChar32 c = 0;
        U8_NEXT(utf8.data(), at, utf8.size(), c);
        if (c >= 0 && c < 0x80 && !std::isalnum(static_cast<int>(c)))
            continue;
        const Script script = complexOwn && isComplexScript(c) ? Script::Complex
            : eastAsianOwn && isEastAsian(c)                   ? Script::EastAsian
                                                               : Script::Latin;
        if (script == current)
            continue;
        m_runFormat = formatOf(current);
        append(utf8.substr(start, here - start));
        start = here;
        current = script;
    }
    m_runFormat = formatOf(current);
    append(utf8.substr(start));
    m_runFormat = latin;
}

void LayoutBuilder::text(std::string_view utf8)
{
    if (!collecting())
        return;
    const std::size_t from = m_text.size();
    if (utf8.find(static_cast<char>(kObject)) != std::string_view::npos) {
        // The mark of an inline object is the layout's own; in text it stands for nothing.
        std::string without(utf8);
        std::erase(without, static_cast<char>(kObject));
        text(without);
        return;
    }
    if (isValidUtf8(utf8))
        appendInScripts(utf8);
    else
        appendInScripts(withReplacementCharacters(utf8));
    // Carriage returns and line feeds inside text show as spaces.
    std::replace_if(
        m_text.begin() + static_cast<std::ptrdiff_t>(from), m_text.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

void LayoutBuilder::endParagraph()
{
    if (collecting()) {
        const int cellWidth = m_cells.empty() ? -1 : m_cells.back().width;
        if (m_paragraphFormats.empty() || !(m_paragraphFormats.back() == m_paragraphFormat)) {
            growWithin(m_paragraphFormats, 1, m_memory);
            m_paragraphFormats.push_back(m_paragraphFormat);
        }
        growWithin(m_paragraphs, 1, m_memory);
        m_paragraphs.push_back({m_paragraphBegin, m_text.size(), m_spanBegin, m_spans.size(),
            m_paragraphFormats.size() - 1, cellWidth, m_cells.size(), m_section,
            m_paragraphObjectBegin});
    }
    m_paragraphBegin = m_text.size();
    m_spanBegin = m_spans.size();
    m_paragraphObjectBegin = m_objectWidths.size();
    m_afterParagraphMark = true;
}

void LayoutBuilder::paragraphEnd()
{
    if (!m_inFootnote)
        endParagraph();
}

void LayoutBuilder::sectionEnd()
{
    if (m_inFootnote)
        return;
    endParagraph();
    ++m_section;
}

void LayoutBuilder::startSection(int twips)
{
    if (m_paragraphBegin != m_text.size() || m_inFootnote)
        return; // only between paragraphs
    ++m_section;
    setSectionWidth(twips);
}

void LayoutBuilder::setSectionWidth(int twips)
{
    if (m_sectionWidths.size() <= m_section)
        m_sectionWidths.resize(m_section + 1, 0);
    m_sectionWidths[m_section] = twips;
}

void LayoutBuilder::cellEnd()
{
    // A cell's last paragraph is ended by the cell mark alone; a cell of no paragraph (as
    // OpenDocument may write one) still shows as an empty line.
    const bool empty = !m_cells.empty() && m_cells.back().firstParagraph == m_paragraphs.size()
        && m_paragraphBegin == m_text.size();
    if (!m_inFootnote && (!m_afterParagraphMark || empty))
        endParagraph();
}

void LayoutBuilder::enterCell(int widthTwips, bool covered)
{
    m_cells.push_back({widthTwips, covered, m_paragraphs.size()});
}

void LayoutBuilder::leaveCell()
{
    if (!m_cells.empty())
        m_cells.pop_back();
    m_afterParagraphMark = true;
}

void LayoutBuilder::scaleCellWidths(std::size_t from, std::size_t to, double factor, int margins)
{
    for (std::size_t i = from; i < std::min(to, m_paragraphs.size()); ++i) {
        Paragraph& paragraph = m_paragraphs[i];
        if (paragraph.cellDepth == 1 && paragraph.cellWidth > 0)
            paragraph.cellWidth = std::max(1,
                static_cast<int>(std::lround((paragraph.cellWidth + margins) * factor)) - margins);
    }
}

void LayoutBuilder::resolveCell(
    std::size_t from, std::size_t to, std::size_t depth, int width, bool covered)
{
    for (std::size_t i = from; i < std::min(to, m_paragraphs.size()); ++i) {
        Paragraph& paragraph = m_paragraphs[i];
        if (paragraph.cellDepth != depth)
            continue;
        paragraph.cellWidth = std::max(1, width);
        paragraph.covered = covered;
    }
}

void LayoutBuilder::footnoteReference(std::string_view, bool numbered)
{
    if (m_inFootnote || !numbered || !collecting())
        return;
    // The reference shows its number, raised and smaller.
    const RunFormat around = m_runFormat;
    m_runFormat.position = RunFormat::Position::Superscript;
    append(std::to_string(++m_footnoteNumber));
    m_runFormat = around;
}

namespace {

std::string lowerRoman(int number)
{
    static constexpr std::pair<int, const char*> kNumerals[]
        = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    std::string roman;
    for (const auto& [value, numeral] : kNumerals)
        for (; number >= value && roman.size() < 64; number -= value)
            roman += numeral;
    return roman;
}

} // namespace

void LayoutBuilder::endnoteReference(std::string_view)
{
    if (m_inFootnote || !collecting())
        return;
    const RunFormat around = m_runFormat;
    m_runFormat.position = RunFormat::Position::Superscript;
    append(lowerRoman(++m_endnoteNumber));
    m_runFormat = around;
}

void LayoutBuilder::inlineObject(int twips)
{
    if (m_inFootnote || !collecting())
        return;
    constexpr int kWidestPage = 31680; // 22 inches, the widest page Word sets
    constexpr char kMark = static_cast<char>(kObject);
    growWithin(m_objectWidths, 1, m_memory);
    m_objectWidths.push_back(std::clamp(twips, 0, kWidestPage));
    append({&kMark, 1});
}

void LayoutBuilder::beginFootnote(std::string_view)
{
    m_inFootnote = true;
}

void LayoutBuilder::endFootnote()
{
    m_inFootnote = false;
}

std::string LayoutBuilder::finish(std::size_t lineLimit)
{
    if (!m_afterParagraphMark || m_paragraphs.empty())
        endParagraph();
    TextMeasurer measurer(m_catalog);
    std::vector<std::size_t> measured(m_formats.size());
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        measured[i] = measurer.formatIndex(m_formats[i]);
    MeasuredParagraph measure(measurer); // labels and hyphens
    MeasuredParagraph advances(measurer);

    std::string lines;
    BudgetedBytes linesMemory;
    // A paragraph's characters decoded and measured, four bytes each, and its spans.
    BudgetedBytes paragraphMemory;
    std::size_t lineCount = 0;
    std::u32string decoded;
    std::vector<std::size_t> spanStarts; // where each span starts in decoded
    std::vector<std::size_t> spanFormats; // the measurer's format of each
    std::vector<std::size_t> formatChanges;
    for (const Paragraph& paragraph : m_paragraphs) {
        if (lineCount >= lineLimit)
            break;
        if (paragraph.covered)
            continue;
        paragraphMemory.atLeast((paragraph.textEnd - paragraph.textBegin) * 2 * sizeof(char32_t)
            + (paragraph.spanEnd - paragraph.spanBegin) * 3 * sizeof(std::size_t));
        decoded.clear();
        spanStarts.clear();
        for (std::size_t s = paragraph.spanBegin; s < paragraph.spanEnd; ++s) {
            const std::size_t end
                = s + 1 < paragraph.spanEnd ? m_spans[s + 1].begin : paragraph.textEnd;
            spanStarts.push_back(decoded.size());
            appendUtf32(
                decoded, std::string_view(m_text).substr(m_spans[s].begin, end - m_spans[s].begin));
        }
        const std::u32string_view text(decoded);
        formatChanges.clear();
        spanFormats.clear();
        bool mayBeNegative = false;
        std::size_t hyphenFormat = measured.empty() ? measurer.formatIndex(m_runFormat) : 0;
        for (std::size_t s = paragraph.spanBegin; s < paragraph.spanEnd; ++s) {
            if (s > paragraph.spanBegin)
                formatChanges.push_back(spanStarts[s - paragraph.spanBegin]);
            hyphenFormat = measured[m_spans[s].format];
            spanFormats.push_back(hyphenFormat);
            mayBeNegative = mayBeNegative || m_formats[m_spans[s].format].spacingTwips < 0;
        }
        advances.start(text, spanStarts, spanFormats,
            std::span<const int>(m_objectWidths).subspan(paragraph.objectBegin), mayBeNegative);

        int width = paragraph.cellWidth;
        if (width < 0) {
            const int stated = paragraph.section < m_sectionWidths.size()
                ? m_sectionWidths[paragraph.section]
                : 0;
            width = stated > 0 ? stated : m_defaultSectionWidth;
        }
        const ParagraphFormat& format = m_paragraphFormats[paragraph.format];
        LineGeometry geometry;
        geometry.firstLineStart = firstLineStart(format, measure, measurer);
        geometry.lineStart = format.leftIndent;
        geometry.lineEnd = width - format.rightIndent;
        geometry.tabs = &format.tabs;
        geometry.defaultTabStop = format.defaultTabStop;
        geometry.hangingStop = format.firstLineIndent < 0 ? format.leftIndent : -1;
        geometry.formatChanges = &formatChanges;
        geometry.cutWordsAtFormatChanges = m_wordsCutAtFormatChanges;
        const float hyphenWidth = static_cast<float>(measure.width(U"-", hyphenFormat));

        for (const LineRange& line :
            breakLines(text, advances, geometry, hyphenWidth, lineLimit - lineCount)) {
            // An optional hyphen shows only where the line breaks at it.
            const bool brokenAtHyphen = line.end > line.begin
                && text[line.end - 1] == kOptionalHyphen && line.end < text.size()
                && !endsLine(text[line.end]);
            for (std::size_t i = line.begin; i < line.end; ++i) {
                const char32_t c = text[i];
                if (c == kNoBreakHyphen
                    || (c == kOptionalHyphen && brokenAtHyphen && i + 1 == line.end))
                    lines.push_back('-');
                else if (c != kOptionalHyphen && c != kObject && !isMark(c))
                    appendUtf8(lines, c);
            }
            lines.push_back('\n');
            if (++lineCount >= lineLimit)
                break;
        }
        linesMemory.atLeast(lines.capacity());
    }
    // The lines keep their room taken for as long as they wait to be used.
    linesMemory.resize(lines.capacity());
    linesMemory.keepForResult();
    return lines;
}

} // namespace lindenmoor
