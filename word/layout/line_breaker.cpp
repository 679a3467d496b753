#include "word/layout/line_breaker.h"

#include "word/layout/characters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace lindenmoor {

namespace {

using namespace characters;
constexpr char32_t kSoftHyphen = 0xAD;
constexpr char32_t kZeroWidthSpace = 0x200B;
// Advances are exact multiples of a sixth of a twip; the tolerance only absorbs the error of
// adding them up in floating point.
constexpr double kTolerance = 0.01;

// Spaces a line may break after. No-break spaces (160, 8199, 8239) are not among them.
bool isBreakingSpace(char32_t c)
{
    return c == ' ' || c == 0x3000 || c == 0x1680 || c == 0x205F
        || (c >= 0x2000 && c <= 0x200A && c != 0x2007);
}

bool isTrailing(char32_t c)
{
    return isBreakingSpace(c) || c == kTab;
}

bool isHyphen(char32_t c)
{
    return c == '-' || c == 0x2010 || c == 0x2013 || c == 0x2014;
}

// Text that breaks between any two characters: Han, kana, Hangul and their full-width signs.
bool isIdeographic(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
        || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing signs, small kana and the like never start a line; opening signs never end one.
bool neverStartsLine(char32_t c)
{
    constexpr std::u32string_view kSigns
        = U")]},.:;!?%\u2019\u201D\u2026\u2025\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011"
          U"\u3015\u3017\u3019\u301B\u301E\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087"
          U"\u308E\u309D\u309E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5"
          U"\u30F6\u30FB\u30FC\u30FD\u30FE\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D"
          U"\uFF61\uFF63\uFF64";
    return kSigns.find(c) != std::u32string_view::npos;
}

bool neverEndsLine(char32_t c)
{
    constexpr std::u32string_view kSigns = U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014"
                                           U"\u3016\u3018\u301A\u301D\uFF08\uFF3B\uFF5B\uFF62";
    return kSigns.find(c) != std::u32string_view::npos;
}

// Whether a line may end just before text[i].
bool mayBreakBefore(std::u32string_view text, std::size_t i)
{
    const char32_t before = text[i - 1];
    const char32_t at = text[i];
    // Between two visible characters below the first wide space, most of any text: only a
    // hyphen or soft hyphen before allows a break (marks and spaces lie outside this range).
    static_assert(kTab < '!' && kOptionalHyphen < '!' && kZeroWidthSpace > 0x1680);
    if (before > ' ' && before < 0x1680 && at > ' ' && at < 0x1680)
        return before == '-' ? i >= 2 && !isTrailing(text[i - 2]) : before == kSoftHyphen;
    if (at == kTab)
        return true; // a tab goes with the word after it
    if (isTrailing(at))
        return false; // spaces stay with the word before them
    if (before == kObject || at == kObject)
        return true; // a picture stands on a line as a word of its own
    if (isTrailing(before) || before == kZeroWidthSpace || before == kOptionalHyphen
        || before == kSoftHyphen)
        return true;
    if (isHyphen(before))
        return i >= 2 && !isTrailing(text[i - 2]);
    if (isIdeographic(before) || isIdeographic(at))
        return !neverStartsLine(at) && !neverEndsLine(before);
    return false;
}

class Breaker {
public:
    // With measureWordsToTheMargin, a word that does not fit is measured only until it has
    // gone past the end of the line for good, as text without negative advances does.
    Breaker(std::u32string_view text, ParagraphAdvances& advances, const LineGeometry& geometry,
        float hyphenWidth, std::size_t lineLimit, bool measureWordsToTheMargin)
        : m_text(text)
        , m_advances(advances)
        , m_geometry(geometry)
        , m_hyphenWidth(hyphenWidth)
        , m_lineLimit(lineLimit)
        , m_measureToTheMargin(measureWordsToTheMargin)
        , m_pen{geometry.firstLineStart, 0}
    {
    }

    std::vector<LineRange> run()
    {
        // Each round ends at most one line.
        std::size_t i = 0;
        while (i < m_text.size() && m_lines.size() < m_lineLimit) {
            if (endsLine(m_text[i])) {
                endLine(i);
                // A page or column break that ends a paragraph keeps the paragraph mark on
                // its own line; a line break moves the mark to a new line.
                if (i + 1 == m_text.size() && m_text[i] != kLineBreak)
                    return std::move(m_lines);
                m_lineBegin = ++i;
                continue;
            }
            const auto [wordEnd, segmentEnd] = segmentFrom(i);
            if (m_text[i] == kTab) {
                i = placeTab(i, segmentEnd);
                continue;
            }
            const double lineEnd = m_geometry.lineEnd + kTolerance;
            const std::optional<Pen> after
                = advancedWithin(m_pen, i, wordEnd, std::max(lineEnd, m_pen.x()));
            if (after && (after->x() == m_pen.x() || after->x() <= lineEnd)) {
                m_pen = *after;
                m_segmentBegin = i;
                m_hyphenEnd = wordEnd > i && m_text[wordEnd - 1] == kOptionalHyphen
                    ? m_pen.x() + m_hyphenWidth
                    : 0;
                m_lineHasText = true;
                i = placeTrailing(wordEnd, segmentEnd);
            } else if (m_lineHasText) {
                // A line that ends at an optional hyphen shows the hyphen, which must fit too.
                if (m_hyphenEnd > m_geometry.lineEnd + kTolerance && m_segmentBegin > m_lineBegin)
                    i = m_segmentBegin;
                endLine(i);
                m_lineBegin = i;
            } else {
                i = breakWord(i, wordEnd);
            }
        }
        if (m_lines.size() < m_lineLimit)
            endLine(m_text.size());
        return std::move(m_lines);
    }

private:
    // A tab and the word after it stay together: when the word does not fit after the tab's
    // stop (or the stop lies past the end of the line), the line ends before the tab. Returns
    // where the line goes on: the word after a placed tab is placed as any other.
    std::size_t placeTab(std::size_t tab, std::size_t segmentEnd)
    {
        const double stop = tabStop(tab);
        // The word after the tab: up to the break after it (a line may break after a tab
        // only where the word after it begins a new line anyway).
        std::size_t wordEnd = segmentEnd;
        if (wordEnd == tab + 1 && wordEnd < m_text.size() && !isTrailing(m_text[wordEnd])
            && !endsLine(m_text[wordEnd]))
            wordEnd = segmentFrom(wordEnd).end;
        while (wordEnd > tab + 1 && isTrailing(m_text[wordEnd - 1]))
            --wordEnd;
        const double lineEnd = m_geometry.lineEnd + kTolerance;
        const std::optional<Pen> after = advancedWithin({stop, 0}, tab + 1, wordEnd, lineEnd);
        const bool fits = after && after->x() <= lineEnd;
        // Of a line of tabs alone, a tab whose stop lies past the end starts the next line.
        const bool wraps = m_lineHasText ? !fits : tab > m_lineBegin && stop > lineEnd;
        if (wraps) {
            endLine(tab);
            m_lineBegin = tab;
            return tab;
        }
        m_pen = {stop, 0};
        if (!fits && wordEnd > tab + 1) {
            // A tab that starts a line keeps it alone when the word after it does not fit.
            endLine(tab + 1);
            m_lineBegin = tab + 1;
        }
        return tab + 1;
    }

    // Places the spaces and tabs after a word. A tab whose stop lies past the end of the line
    // starts the next line instead; returns where the line goes on.
    std::size_t placeTrailing(std::size_t begin, std::size_t end)
    {
        for (std::size_t t = begin; t < end; ++t) {
            if (m_text[t] != kTab) {
                m_pen = advanced(m_pen, t, t + 1);
                continue;
            }
            const double stop = tabStop(t);
            if (stop > m_geometry.lineEnd + kTolerance && t > m_lineBegin) {
                endLine(t);
                m_lineBegin = t;
                return t;
            }
            m_pen = {stop, 0};
        }
        return end;
    }

    // A word and the spaces and tabs after it, up to the next place a line may break.
    struct Segment {
        std::size_t wordEnd; // before the spaces and tabs
        std::size_t end;
    };

    // The segment from lies in, from there on. A word cut over many lines is asked about on
    // each, so the last one found is kept: no line may break within it, so every index of it
    // has the same end, and the same word end or, past that, none.
    Segment segmentFrom(std::size_t from)
    {
        if (from < m_known.begin || from >= m_known.end) {
            std::size_t at = from + 1;
            while (at < m_text.size() && !endsLine(m_text[at]) && !mayBreakBefore(m_text, at))
                ++at;
            std::size_t wordEnd = at;
            while (wordEnd > from && isTrailing(m_text[wordEnd - 1]))
                --wordEnd;
            m_known = {from, wordEnd, at};
        }
        return {std::max(from, m_known.wordEnd), m_known.end};
    }

    // Where the text has gone on a line: text of one format is measured exactly, and the width
    // of each format's stretch on the line is a whole number of twips once the format ends, as
    // the layout these lines are compared with places it.
    struct Pen {
        double base; // where the current format's stretch began
        double exact; // its width so far
        double x() const { return base + exact; }
    };

    Pen advanced(Pen pen, std::size_t begin, std::size_t end)
    {
        return *advancedWithin(pen, begin, end, std::numeric_limits<double>::infinity());
    }

    // The pen moved over the characters [begin, end) of the line; or, when advances are never
    // negative, nothing once it has gone so far past limit that it cannot come back to it.
    std::optional<Pen> advancedWithin(Pen pen, std::size_t begin, std::size_t end, double limit)
    {
        // At each change of format the pen may go back by half a twip, once: what came before
        // is rounded to whole twips, and after that each format's stretch adds a whole number
        // of them (never less than none). A twip more, and a margin for rounding errors at
        // large positions, is past coming back.
        const double noReturn = m_measureToTheMargin ? limit + 1 + std::abs(limit) * 1e-9
                                                     : std::numeric_limits<double>::infinity();
        const std::vector<std::size_t>* changes = m_geometry.formatChanges;
        auto change = changes ? std::upper_bound(changes->begin(), changes->end(), m_lineBegin)
                              : std::vector<std::size_t>::const_iterator();
        if (changes)
            change = std::lower_bound(change, changes->end(), begin);
        for (std::size_t i = begin; i < end; ++i) {
            if (changes && change != changes->end() && *change == i) {
                pen.base += std::round(pen.exact);
                pen.exact = 0;
                ++change;
            }
            pen.exact += m_advances[i];
            if (pen.x() > noReturn)
                return std::nullopt;
        }
        return pen;
    }

    // A word alone on a line and wider than it: as many characters as fit (at least one, with
    // the marks that combine with it) end the line; what remains of the word starts the next.
    // On the word's first line, a change of format within what fits cuts it one character
    // before the change.
    std::size_t breakWord(std::size_t begin, std::size_t end)
    {
        std::size_t at = begin;
        while (at < end) {
            const Pen next = advanced(m_pen, at, at + 1);
            if (next.x() > m_geometry.lineEnd + kTolerance)
                break;
            m_pen = next;
            ++at;
        }
        if (at < end && !m_wordContinues && m_geometry.cutWordsAtFormatChanges
            && m_geometry.formatChanges) {
            const auto& changes = *m_geometry.formatChanges;
            const auto change = std::upper_bound(changes.begin(), changes.end(), begin);
            if (change != changes.end() && *change <= at)
                at = std::max(begin + 1, *change - 1);
        }
        if (at == begin) {
            m_pen = advanced(m_pen, at, at + 1);
            ++at;
        }
        while (at < end && m_advances[at] == 0)
            ++at;
        if (at < end) {
            endLine(at);
            m_lineBegin = at;
            m_wordContinues = true;
        } else {
            m_lineHasText = true;
        }
        return at;
    }

    void endLine(std::size_t end)
    {
        m_wordContinues = false;
        m_lines.push_back({m_lineBegin, end});
        m_pen = {m_geometry.lineStart, 0};
        m_lineHasText = false;
        m_hyphenEnd = 0;
    }

    // Where the tab at index tab takes the text that follows it.
    double tabStop(std::size_t tab)
    {
        TabStop stop{0, TabStop::Kind::Left};
        bool found = false;
        if (m_geometry.tabs)
            for (const TabStop& candidate : *m_geometry.tabs)
                if (candidate.kind != TabStop::Kind::Bar
                    && candidate.position > m_pen.x() + kTolerance) {
                    stop = candidate;
                    found = true;
                    break;
                }
        if (m_geometry.hangingStop > m_pen.x() + kTolerance
            && (!found || m_geometry.hangingStop < stop.position)) {
            stop = {static_cast<int>(m_geometry.hangingStop), TabStop::Kind::Left};
            found = true;
        }
        if (!found) {
            const double every = std::max(1, m_geometry.defaultTabStop);
            return (std::floor((m_pen.x() + kTolerance) / every) + 1) * every;
        }
        if (stop.kind != TabStop::Kind::Right && stop.kind != TabStop::Kind::Decimal
            && stop.kind != TabStop::Kind::Center)
            return stop.position;
        // Right, centred and decimal stops place the text after them, up to the next tab or
        // line end (or decimal point), before the stop, though never before the pen. A stop
        // past the margin (as a page number's often is, by a hair) aligns that text at the
        // margin, on the same line, as word processors place it.
        const double position = std::min<double>(stop.position, m_geometry.lineEnd);
        const auto placed = [&](double following) {
            if (stop.kind == TabStop::Kind::Center)
                return std::max(m_pen.x(), position - following / 2);
            return std::max(m_pen.x(), position - following);
        };
        const bool toDecimalPoint = stop.kind == TabStop::Kind::Decimal;
        double following = 0;
        for (std::size_t i = tab + 1; i < m_text.size(); ++i) {
            const char32_t c = m_text[i];
            if (c == kTab || endsLine(c) || (toDecimalPoint && (c == '.' || c == ',')))
                break;
            following += m_advances[i];
            // Text at the pen stays there, however much more follows.
            if (m_measureToTheMargin && placed(following) == m_pen.x())
                break;
        }
        return placed(following);
    }

    struct KnownSegment {
        std::size_t begin = 0;
        std::size_t wordEnd = 0;
        std::size_t end = 0;
    };

    std::u32string_view m_text;
    ParagraphAdvances& m_advances;
    const LineGeometry& m_geometry;
    double m_hyphenWidth;
    std::size_t m_lineLimit;
    bool m_measureToTheMargin;
    KnownSegment m_known; // the segment found last
    std::vector<LineRange> m_lines;
    std::size_t m_segmentBegin = 0; // the last segment placed
    double m_hyphenEnd = 0; // where its optional hyphen would end, if it ends with one
    std::size_t m_lineBegin = 0;
    Pen m_pen;
    bool m_lineHasText = false;
    bool m_wordContinues = false; // the line goes on with a word cut at the line before
};

// Advances given all at once.
class GivenAdvances final : public ParagraphAdvances {
public:
    explicit GivenAdvances(std::span<const float> advances)
        : m_given(advances)
    {
    }

private:
    void measure(std::vector<float>& advances, std::size_t) override
    {
        advances.assign(m_given.begin(), m_given.end());
    }

    std::span<const float> m_given;
};

} // namespace

void ParagraphAdvances::extend(std::size_t end)
{
    // A few words ahead at a time: measured one by one, the calls cost more than the words.
    constexpr std::size_t kAhead = 128;
    const std::size_t from = m_advances.size();
    measure(m_advances, std::max(end, std::min(m_length, from + kAhead)));
    if (!m_mayBeNegative)
        m_mayBeNegative = std::any_of(m_advances.begin() + static_cast<std::ptrdiff_t>(from),
            m_advances.end(), [](float advance) { return advance < 0; });
}

std::vector<LineRange> breakLines(std::u32string_view text, ParagraphAdvances& advances,
    const LineGeometry& geometry, float hyphenWidth, std::size_t lineLimit)
{
    const bool toTheMargin = !advances.mayBeNegative();
    std::vector<LineRange> lines
        = Breaker(text, advances, geometry, hyphenWidth, lineLimit, toTheMargin).run();
    // A negative advance met on the way may bring back a word given up on as too wide.
    if (toTheMargin && advances.mayBeNegative())
        lines = Breaker(text, advances, geometry, hyphenWidth, lineLimit, false).run();
    return lines;
}

std::vector<LineRange> breakLines(std::u32string_view text, std::span<const float> advances,
    const LineGeometry& geometry, float hyphenWidth, std::size_t lineLimit)
{
    GivenAdvances given(advances);
    return breakLines(text, given, geometry, hyphenWidth, lineLimit);
}

} // namespace lindenmoor
