#include "word/rtf/rtf_layout_reader.h"

#include "common/encoding.h"
#include "word/model/layout_sink.h"
#include "word/rtf/rtf_reader.h"
#include "word/shared/text_marks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lindenmoor {

namespace {

// RTF's own defaults, where a document states nothing.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxTableDepth = 64;
constexpr std::size_t kMaxStyles = 100'000;
constexpr std::size_t kMaxStyleProperties = 100'000;
constexpr int kMaxRowTwips = 200'000; // a row's edges, well beyond any page

// The control words this follows.
enum class Word : unsigned char {
    Other,
    Par,
    Sect,
    Cell,
    NestCell,
    Row,
    NestRow,
    F,
    Af,
    Afs,
    Rtlch,
    Ltrch,
    Loch,
    Hich,
    Dbch,
    S,
    Cs,
    Ds,
    Ts,
    Sbasedon,
    Plain,
    Fs,
    B,
    I,
    Caps,
    Scaps,
    Expnd,
    Expndtw,
    Charscalex,
    Super,
    Sub,
    NoSuperSub,
    Pard,
    Li,
    Ri,
    Fi,
    Tqr,
    Tqc,
    Tqdec,
    Tx,
    Tb,
    Intbl,
    Itap,
    Deff,
    Deftab,
    Paperw,
    Margl,
    Margr,
    Gutter,
    Sectd,
    Pgwsxn,
    Marglsxn,
    Margrsxn,
    Guttersxn,
    Cols,
    Colsx,
    Colno,
    Colw,
    Trowd,
    Trleft,
    Trgaph,
    Trpaddl,
    Trpaddr,
    Cellx,
    Clvmrg,
    Clmrg,
    Clpadt,
    Clpadr,
};

Word wordOf(std::string_view word)
{
    static const std::unordered_map<std::string_view, Word> kWords = {{"par", Word::Par},
        {"sect", Word::Sect}, {"cell", Word::Cell}, {"nestcell", Word::NestCell},
        {"row", Word::Row}, {"nestrow", Word::NestRow}, {"f", Word::F}, {"af", Word::Af},
        {"afs", Word::Afs}, {"rtlch", Word::Rtlch}, {"ltrch", Word::Ltrch}, {"loch", Word::Loch},
        {"hich", Word::Hich}, {"dbch", Word::Dbch}, {"s", Word::S}, {"cs", Word::Cs},
        {"ds", Word::Ds}, {"ts", Word::Ts}, {"sbasedon", Word::Sbasedon}, {"plain", Word::Plain},
        {"fs", Word::Fs}, {"b", Word::B}, {"i", Word::I}, {"caps", Word::Caps},
        {"scaps", Word::Scaps}, {"expnd", Word::Expnd}, {"expndtw", Word::Expndtw},
        {"charscalex", Word::Charscalex}, {"super", Word::Super}, {"sub", Word::Sub},
        {"nosupersub", Word::NoSuperSub}, {"pard", Word::Pard}, {"li", Word::Li}, {"lin", Word::Li},
        {"ri", Word::Ri}, {"rin", Word::Ri}, {"fi", Word::Fi}, {"tqr", Word::Tqr},
        {"tqc", Word::Tqc}, {"tqdec", Word::Tqdec}, {"tx", Word::Tx}, {"tb", Word::Tb},
        {"intbl", Word::Intbl}, {"itap", Word::Itap}, {"deff", Word::Deff},
        {"deftab", Word::Deftab}, {"paperw", Word::Paperw}, {"margl", Word::Margl},
        {"margr", Word::Margr}, {"gutter", Word::Gutter}, {"sectd", Word::Sectd},
        {"pgwsxn", Word::Pgwsxn}, {"marglsxn", Word::Marglsxn}, {"margrsxn", Word::Margrsxn},
        {"guttersxn", Word::Guttersxn}, {"cols", Word::Cols}, {"colsx", Word::Colsx},
        {"colno", Word::Colno}, {"colw", Word::Colw}, {"trowd", Word::Trowd},
        {"trleft", Word::Trleft}, {"trgaph", Word::Trgaph}, {"trpaddl", Word::Trpaddl},
        {"trpaddr", Word::Trpaddr}, {"cellx", Word::Cellx}, {"clvmrg", Word::Clvmrg},
        {"clmrg", Word::Clmrg}, {"clpadt", Word::Clpadt}, {"clpadr", Word::Clpadr}};
    const auto found = kWords.find(word);
    return found == kWords.end() ? Word::Other : found->second;
}

// The formats in force, kept small rather than as a RunFormat and a ParagraphFormat: every open
// group holds a copy of them, and RTF nests groups a million deep.
struct CharacterState {
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    // Of complex-script text (\af and \afs where they follow \rtlch, or no other script's
    // word): -1 and 0 as the text around it.
    int complexFont = -1;
    int complexHalfPoints = 0;
    int eastAsianFont = -1; // \af after \dbch
    // What \af and \afs name the font of: complex-script text, East-Asian text (after
    // \dbch) or neither (after \loch and \hich).
    enum class Associated : unsigned char { Complex, EastAsian, Other };
    Associated associated = Associated::Complex;
    bool bold = false;
    bool italic = false;
    bool caps = false;
    bool smallCaps = false;
    int spacingTwips = 0;
    int scalePercent = 100;
    RunFormat::Position position = RunFormat::Position::Baseline;
};

struct ParagraphState {
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    std::vector<TabStop> tabs;
    TabStop::Kind nextTab = TabStop::Kind::Left;
    bool inTable = false;
    int depth = 1; // \itap: the table nesting of an \intbl paragraph
};

// Where a group stands: in body text, or in a table that defines what body text looks like.
enum class Place { Body, FontTable, StyleSheet, Style, Other };

struct Group {
    CharacterState character;
    ParagraphState paragraph;
    Place place = Place::Body;
    bool rowDefinitions = false; // {\*\nesttableprops}
    bool note = false; // in a footnote's text
};

struct Style {
    CharacterState character;
    ParagraphState paragraph;
};

// A style as the style sheet gives it: the style it is based on, and its own properties in
// the order given, applied over those of its base.
struct StyleDefinition {
    enum class Kind : unsigned char { Paragraph, Character, Other };

    Kind kind = Kind::Paragraph;
    int number = 0;
    std::optional<int> basedOn;
    std::vector<std::pair<Word, std::optional<int>>> properties;
};

struct CellDefinition {
    int right = 0; // \cellx: from the row's left edge
    bool covered = false; // \clvmrg
    bool mergedIntoPrevious = false; // \clmrg
    std::optional<int> paddingLeft;
    std::optional<int> paddingRight;
};

struct RowDefinition {
    int left = 0; // \trleft
    int gap = 108; // \trgaph: half the space between cells, Word's default cell margin
    std::optional<int> paddingLeft;
    std::optional<int> paddingRight;
    std::vector<CellDefinition> cells;
};

// Row definitions in the order rows end, per table depth. Nested rows are defined after their
// cells ({\*\nesttableprops} before \nestrow) and some writers define top-level rows at their
// end too, so a first reading collects them and the second lays out with them.
using RowsByDepth = std::vector<std::vector<RowDefinition>>;

class RtfFormatting final : public RtfFormattingListener {
public:
    // out null: only collect the row definitions.
    RtfFormatting(FormattingSink* out, const RowsByDepth* rows)
        : m_out(out)
        , m_knownRows(rows)
        , m_rowDefinitions(kMaxTableDepth + 1)
        , m_rowsStarted(kMaxTableDepth + 1, 0)
        , m_cellIndex(kMaxTableDepth + 1, 0)
        , m_collected(kMaxTableDepth + 1)
    {
        m_groups.emplace_back();
    }

    // The row definitions collected, outermost rows widened as their tables lay them out.
    RowsByDepth takeRows()
    {
        widenRowsToTheirTables();
        return std::move(m_collected);
    }

    void groupOpened() override
    {
        Group next = m_groups.back();
        next.rowDefinitions = false;
        if (next.place == Place::StyleSheet) {
            // Each group of the style sheet is a style, from plain formatting up.
            next.place = Place::Style;
            m_style = {};
            m_styleDepth = m_groups.size() + 1;
        }
        m_groups.push_back(std::move(next));
    }

    void groupClosed() override
    {
        if (m_groups.size() < 2)
            return;
        const Group closing = std::move(m_groups.back());
        m_groups.pop_back();
        if (closing.place == Place::Style && m_groups.back().place == Place::StyleSheet
            && m_style.kind != StyleDefinition::Kind::Other
            && m_styleDefinitions.size() < kMaxStyles)
            m_styleDefinitions.push_back(std::move(m_style));
        if (closing.place == Place::StyleSheet && m_groups.back().place != Place::StyleSheet)
            resolveStyles();
        if (closing.place == Place::FontTable && m_groups.back().place == Place::FontTable)
            endFontName();
    }

    void controlWord(
        std::string_view text, std::optional<int> parameter, bool groupStart, bool inBody) override
    {
        Group& group = m_groups.back();
        if (groupStart && placeOpenedBy(text, group))
            return;
        const Word word = wordOf(text);
        if (word == Word::Other)
            return;
        switch (group.place) {
        case Place::FontTable:
            if (word == Word::F && parameter) {
                endFontName();
                m_fontInTable = *parameter;
            }
            return;
        case Place::StyleSheet:
        case Place::Other:
            return;
        case Place::Style:
            // Words in groups inside a style's own (its key codes and the like) are not its.
            if (m_groups.size() != m_styleDepth)
                return;
            if (word == Word::S && parameter) {
                m_style.number = *parameter;
            } else if ((word == Word::Cs || word == Word::Ds || word == Word::Ts) && parameter) {
                m_style.number = *parameter;
                m_style.kind = word == Word::Cs ? StyleDefinition::Kind::Character
                                                : StyleDefinition::Kind::Other;
            } else if (word == Word::Sbasedon) {
                m_style.basedOn = parameter;
            } else if (m_styleProperties < kMaxStyleProperties) {
                m_style.properties.emplace_back(word, parameter);
                ++m_styleProperties;
            }
            return;
        case Place::Body:
            break;
        }
        switch (word) {
        case Word::Par:
        case Word::Sect:
            if (inBody)
                endingParagraph(group.paragraph.inTable ? group.paragraph.depth : 0);
            break;
        case Word::Cell:
            if (inBody)
                endingParagraph(1);
            break;
        case Word::NestCell:
            if (inBody)
                endingParagraph(std::max(2, group.paragraph.depth));
            break;
        default:
            formatting(word, parameter, group, true);
            break;
        }
    }

    void controlWordDone(std::string_view text, bool inBody) override
    {
        if (m_groups.back().place != Place::Body)
            return;
        switch (wordOf(text)) {
        case Word::Cell:
            cellDone(1, inBody);
            break;
        case Word::NestCell:
            cellDone(std::clamp(m_groups.back().paragraph.depth, 2, kMaxTableDepth), inBody);
            break;
        case Word::Row:
            rowDone(1);
            break;
        case Word::NestRow:
            rowDone(std::clamp(m_groups.back().paragraph.depth, 2, kMaxTableDepth));
            break;
        case Word::Sect:
            m_sectionSent = false; // the next section states its own width
            break;
        default:
            break;
        }
    }

    void destinationCharacter(char c) override
    {
        if (m_groups.back().place != Place::FontTable)
            return;
        if (c == ';')
            endFontName();
        else if (m_fontInTable >= 0 && m_fontName.size() < 256)
            m_fontName.push_back(c);
    }

    void listLabel(std::string_view utf8) override
    {
        // The label's own formatting is that of its group, which is still open.
        std::string text(utf8);
        ListLabel label;
        label.suffix = ListLabel::Suffix::Nothing;
        if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
            text.erase(tab);
            label.suffix = ListLabel::Suffix::Tab;
        }
        label.text = utf32Of(text);
        label.format = runFormat(m_groups.back().character);
        m_label = std::move(label);
    }

    void beforeBodyText() override
    {
        if (!m_out)
            return;
        const Group& group = m_groups.back();
        enterCells(group.paragraph.inTable ? group.paragraph.depth : 0);
        sendSection();
        const RunFormat format = runFormat(group.character);
        if (!m_sentRun || !(*m_sentRun == format)) {
            m_out->setRunFormat(format);
            m_sentRun = format;
        }
    }

private:
    // Opens a destination this follows; false for any other word.
    bool placeOpenedBy(std::string_view word, Group& group)
    {
        if (word == "fonttbl") {
            group.place = Place::FontTable;
            return true;
        }
        if (word == "stylesheet") {
            group.place = Place::StyleSheet;
            return true;
        }
        if (word == "nesttableprops") {
            group.rowDefinitions = true;
            return true;
        }
        if (word == "footnote") {
            group.note = true;
            return false;
        }
        if (group.place == Place::FontTable) {
            // A font's other names and data are no part of the name it is known by.
            static constexpr std::string_view kNotTheName[]
                = {"panose", "falt", "fname", "fontemb", "fontfile"};
            if (std::find(std::begin(kNotTheName), std::end(kNotTheName), word)
                != std::end(kNotTheName))
                group.place = Place::Other;
            return group.place == Place::Other;
        }
        if (group.place == Place::StyleSheet)
            return false;
        // Destinations whose formatting is not the body's: headers, footers, pictures, notes'
        // separators; their groups keep it to themselves, and they end no paragraph of the
        // body.
        static constexpr std::string_view kOther[] = {"info", "header", "headerl", "headerr",
            "headerf", "footer", "footerl", "footerr", "footerf", "pict", "shp", "shpinst",
            "listtable", "listoverridetable", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc",
            "annotation", "txe", "colortbl", "themedata", "datastore", "latentstyles"};
        if (std::find(std::begin(kOther), std::end(kOther), word) != std::end(kOther)) {
            group.place = Place::Other;
            return true;
        }
        return false;
    }

    // Every style of the style sheet with the properties of the styles it is based on.
    void resolveStyles()
    {
        m_paragraphStyles.clear();
        m_characterStyles.clear();
        std::map<std::pair<bool, int>, const StyleDefinition*> byNumber;
        for (const StyleDefinition& style : m_styleDefinitions)
            byNumber.emplace(
                std::pair(style.kind == StyleDefinition::Kind::Character, style.number), &style);
        for (const StyleDefinition& style : m_styleDefinitions)
            resolvedStyle(style, byNumber, 0);
        m_styleDefinitions.clear();
        m_styleProperties = 0;
    }

    const Style& resolvedStyle(const StyleDefinition& style,
        const std::map<std::pair<bool, int>, const StyleDefinition*>& byNumber, int depth)
    {
        const bool character = style.kind == StyleDefinition::Kind::Character;
        std::map<int, Style>& resolved = character ? m_characterStyles : m_paragraphStyles;
        if (const auto done = resolved.find(style.number); done != resolved.end())
            return done->second;
        Group group;
        group.place = Place::Style;
        // A style based on itself, or on a chain too long to be real, starts from nothing.
        constexpr int kMaxBasedOnChain = 32;
        if (style.basedOn && *style.basedOn != style.number && depth < kMaxBasedOnChain)
            if (const auto base = byNumber.find({character, *style.basedOn});
                base != byNumber.end()) {
                const Style& from = resolvedStyle(*base->second, byNumber, depth + 1);
                group.character = from.character;
                group.paragraph = from.paragraph;
            }
        for (const auto& [word, parameter] : style.properties)
            formatting(word, parameter, group, false);
        // A style met twice keeps its first definition.
        return resolved.try_emplace(style.number, Style{group.character, group.paragraph})
            .first->second;
    }

    void endFontName()
    {
        if (m_fontInTable >= 0) {
            std::string_view name = m_fontName;
            const std::size_t first = name.find_first_not_of(' ');
            name = first == std::string_view::npos
                ? std::string_view()
                : name.substr(first, name.find_last_not_of(' ') - first + 1);
            // Word names a font's character-set variants after it: "Arial CE", "Times New
            // Roman Cyr" are Arial and Times New Roman.
            static constexpr std::string_view kVariants[] = {" CE", " Cyr", " Greek", " Tur",
                " Baltic", " (Hebrew)", " (Arabic)", " (Vietnamese)"};
            for (const std::string_view variant : kVariants)
                if (name.size() > variant.size() && name.ends_with(variant)) {
                    name.remove_suffix(variant.size());
                    break;
                }
            if (!name.empty() && !m_fontNames.contains(m_fontInTable))
                m_fontNames[m_fontInTable] = std::string(name);
        }
        m_fontName.clear();
        m_fontInTable = -1;
    }

    // Character and paragraph properties; in the body also section and row properties.
    void formatting(Word word, std::optional<int> parameter, Group& group, bool body)
    {
        CharacterState& c = group.character;
        ParagraphState& p = group.paragraph;
        const int value = parameter.value_or(1);
        const bool on = value != 0;
        const auto twips = [&] { return std::clamp(parameter.value_or(0), -31680, 31680); };
        switch (word) {
        // Character properties.
        case Word::Plain:
            c = {};
            return;
        case Word::F:
            if (parameter)
                c.font = *parameter;
            return;
        case Word::Fs:
            if (parameter)
                c.halfPoints = std::clamp(*parameter, 1, 3276);
            return;
        case Word::Af:
            if (parameter && c.associated == CharacterState::Associated::Complex)
                c.complexFont = *parameter;
            else if (parameter && c.associated == CharacterState::Associated::EastAsian)
                c.eastAsianFont = *parameter;
            return;
        case Word::Afs:
            if (parameter && c.associated == CharacterState::Associated::Complex)
                c.complexHalfPoints = std::clamp(*parameter, 1, 3276);
            return;
        case Word::Rtlch:
        case Word::Ltrch:
            c.associated = CharacterState::Associated::Complex;
            return;
        case Word::Dbch:
            c.associated = CharacterState::Associated::EastAsian;
            return;
        case Word::Loch:
        case Word::Hich:
            c.associated = CharacterState::Associated::Other;
            return;
        case Word::B:
            c.bold = on;
            return;
        case Word::I:
            c.italic = on;
            return;
        case Word::Caps:
            c.caps = on;
            return;
        case Word::Scaps:
            c.smallCaps = on;
            return;
        case Word::Expnd: // quarter points
            c.spacingTwips
                = static_cast<int>(std::clamp(parameter.value_or(0) * 5LL, -31680LL, 31680LL));
            return;
        case Word::Expndtw:
            c.spacingTwips = twips();
            return;
        case Word::Charscalex:
            c.scalePercent = std::clamp(parameter.value_or(100), 1, 600);
            return;
        case Word::Super:
            c.position = RunFormat::Position::Superscript;
            return;
        case Word::Sub:
            c.position = RunFormat::Position::Subscript;
            return;
        case Word::NoSuperSub:
            c.position = RunFormat::Position::Baseline;
            return;
        case Word::Cs:
            if (parameter)
                if (const auto style = m_characterStyles.find(*parameter);
                    style != m_characterStyles.end())
                    c = style->second.character;
            return;
        // Paragraph properties.
        case Word::Pard:
            p = {};
            return;
        case Word::S:
            if (parameter)
                if (const auto style = m_paragraphStyles.find(*parameter);
                    style != m_paragraphStyles.end()) {
                    const bool inTable = p.inTable;
                    const int depth = p.depth;
                    p = style->second.paragraph;
                    p.inTable = inTable;
                    p.depth = depth;
                    c = style->second.character;
                }
            return;
        case Word::Li:
            p.leftIndent = twips();
            return;
        case Word::Ri:
            p.rightIndent = twips();
            return;
        case Word::Fi:
            p.firstLineIndent = twips();
            return;
        case Word::Tqr:
            p.nextTab = TabStop::Kind::Right;
            return;
        case Word::Tqc:
            p.nextTab = TabStop::Kind::Center;
            return;
        case Word::Tqdec:
            p.nextTab = TabStop::Kind::Decimal;
            return;
        case Word::Tx:
        case Word::Tb:
            if (parameter && p.tabs.size() < 64)
                p.tabs.push_back({*parameter, word == Word::Tb ? TabStop::Kind::Bar : p.nextTab});
            p.nextTab = TabStop::Kind::Left;
            return;
        case Word::Intbl:
            p.inTable = true;
            return;
        case Word::Itap:
            if (parameter) {
                p.depth = std::clamp(*parameter, 0, kMaxTableDepth);
                p.inTable = p.inTable || p.depth > 0;
            }
            return;
        default:
            break;
        }
        if (body && parameter)
            documentFormatting(word, *parameter, group);
        else if (body
            && (word == Word::Sectd || word == Word::Trowd || word == Word::Clvmrg
                || word == Word::Clmrg))
            documentFormatting(word, 0, group);
    }

    // Document, section and row properties.
    void documentFormatting(Word word, int value, Group& group)
    {
        SectionState& section = m_section;
        switch (word) {
        case Word::Deff:
            m_defaultFont = value;
            return;
        case Word::Deftab:
            m_defaultTabStop = std::max(1, value);
            return;
        case Word::Paperw:
            m_document.pageWidth = section.pageWidth = value;
            break;
        case Word::Margl:
            m_document.marginLeft = section.marginLeft = value;
            break;
        case Word::Margr:
            m_document.marginRight = section.marginRight = value;
            break;
        case Word::Gutter:
            m_document.gutter = section.gutter = value;
            break;
        case Word::Sectd:
            section = m_document;
            break;
        case Word::Pgwsxn:
            section.pageWidth = value;
            break;
        case Word::Marglsxn:
            section.marginLeft = value;
            break;
        case Word::Margrsxn:
            section.marginRight = value;
            break;
        case Word::Guttersxn:
            section.gutter = value;
            break;
        case Word::Cols:
            section.columns = std::clamp(value, 1, 45);
            break;
        case Word::Colsx:
            section.columnSpace = value;
            break;
        case Word::Colno:
            m_columnNumber = value;
            return;
        case Word::Colw:
            if (m_columnNumber == 1)
                section.firstColumnWidth = value;
            break;
        default:
            rowFormatting(word, value, group);
            return;
        }
        m_sectionSent = false;
    }

    // The row being defined: at the depth of the paragraph that defines it, or of the nested
    // row its group describes.
    RowDefinition& definedRow(const Group& group)
    {
        int depth = 1;
        if (group.rowDefinitions || group.paragraph.depth > 1)
            depth = std::clamp(group.paragraph.depth, 2, kMaxTableDepth);
        return m_rowDefinitions[static_cast<std::size_t>(depth)];
    }

    void rowFormatting(Word word, int value, const Group& group)
    {
        RowDefinition& row = definedRow(group);
        value = std::clamp(value, -kMaxRowTwips, kMaxRowTwips);
        switch (word) {
        case Word::Trowd:
            row = {};
            m_pendingCell = {};
            break;
        case Word::Trleft:
            row.left = value;
            break;
        case Word::Trgaph:
            row.gap = std::max(0, value);
            break;
        case Word::Trpaddl:
            row.paddingLeft = std::max(0, value);
            break;
        case Word::Trpaddr:
            row.paddingRight = std::max(0, value);
            break;
        case Word::Clvmrg:
            m_pendingCell.covered = true;
            break;
        case Word::Clmrg:
            m_pendingCell.mergedIntoPrevious = true;
            break;
        case Word::Clpadt:
            m_pendingCell.paddingLeft = std::max(0, value); // Word writes a cell's left as "t"
            break;
        case Word::Clpadr:
            m_pendingCell.paddingRight = std::max(0, value);
            break;
        case Word::Cellx:
            m_pendingCell.right = value;
            if (row.cells.size() < 256)
                row.cells.push_back(m_pendingCell);
            m_pendingCell = {};
            break;
        default:
            break;
        }
    }

    RunFormat runFormat(const CharacterState& c) const
    {
        RunFormat format;
        const int font = c.font >= 0 ? c.font : m_defaultFont;
        if (const auto name = m_fontNames.find(font); name != m_fontNames.end())
            format.family = name->second;
        format.halfPoints = c.halfPoints;
        if (c.complexFont >= 0)
            if (const auto name = m_fontNames.find(c.complexFont); name != m_fontNames.end())
                format.complexFamily = name->second;
        format.complexHalfPoints = c.complexHalfPoints;
        if (c.eastAsianFont >= 0)
            if (const auto name = m_fontNames.find(c.eastAsianFont); name != m_fontNames.end())
                format.eastAsianFamily = name->second;
        format.bold = c.bold;
        format.italic = c.italic;
        format.caps = c.caps;
        format.smallCaps = c.smallCaps;
        format.spacingTwips = c.spacingTwips;
        format.scalePercent = c.scalePercent;
        format.position = c.position;
        return format;
    }

    ParagraphFormat paragraphFormat(const ParagraphState& p)
    {
        ParagraphFormat format;
        format.leftIndent = p.leftIndent;
        format.rightIndent = p.rightIndent;
        format.firstLineIndent = p.firstLineIndent;
        format.tabs = p.tabs;
        std::stable_sort(format.tabs.begin(), format.tabs.end(),
            [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
        format.defaultTabStop = m_defaultTabStop;
        if (m_label)
            format.label = std::move(*m_label);
        m_label.reset();
        return format;
    }

    void sendSection()
    {
        if (m_sectionSent || !m_out)
            return;
        m_out->setSectionWidth(std::max(1, m_section.textWidth()));
        m_sectionSent = true;
    }

    // A paragraph of the given table depth (0: outside tables) ends.
    void endingParagraph(int depth)
    {
        if (depth == 0 && !m_groups.back().note)
            m_betweenTables = true;
        if (!m_out) {
            enterCells(depth);
            return;
        }
        enterCells(depth);
        sendSection();
        m_out->setParagraphFormat(paragraphFormat(m_groups.back().paragraph));
    }

    // Enters the cells a paragraph of this depth stands in, from the outermost table in.
    void enterCells(int depth)
    {
        depth = std::clamp(depth, 0, kMaxTableDepth);
        while (static_cast<int>(m_entered.size()) < depth) {
            const int at = static_cast<int>(m_entered.size()) + 1;
            const auto level = static_cast<std::size_t>(at);
            if (m_cellIndex[level] == 0)
                m_currentRow[at] = rowStarting(at);
            const RowDefinition& row = m_currentRow[at];
            const std::size_t index = m_cellIndex[level];
            int width = 0;
            bool covered = false;
            if (index < row.cells.size()) {
                const int left = index == 0 ? row.left : row.cells[index - 1].right;
                std::size_t last = index;
                while (last + 1 < row.cells.size() && row.cells[last + 1].mergedIntoPrevious)
                    ++last;
                const CellDefinition& cell = row.cells[index];
                width = row.cells[last].right - left
                    - cell.paddingLeft.value_or(row.paddingLeft.value_or(row.gap))
                    - cell.paddingRight.value_or(row.paddingRight.value_or(row.gap));
                covered = cell.covered;
            } else {
                width = m_section.textWidth()
                    / static_cast<int>(
                        std::max<std::size_t>(1, std::max(row.cells.size(), index + 1)));
            }
            if (m_out)
                m_out->enterCell(std::max(width, 1), covered);
            m_entered.push_back(at);
        }
    }

    RowDefinition rowStarting(int depth)
    {
        const auto level = static_cast<std::size_t>(depth);
        const std::size_t number = m_rowsStarted[level]++;
        if (m_knownRows && level < m_knownRows->size() && number < (*m_knownRows)[level].size())
            return (*m_knownRows)[level][number];
        return m_rowDefinitions[level];
    }

    void cellDone(int depth, bool inBody)
    {
        const auto level = static_cast<std::size_t>(depth);
        if (!m_entered.empty() && m_entered.back() == depth) {
            // A cell merged into this one goes on in it.
            const RowDefinition& row = m_currentRow[depth];
            const std::size_t next = m_cellIndex[level] + 1;
            const bool merged = next < row.cells.size() && row.cells[next].mergedIntoPrevious;
            if (!merged || !inBody) {
                if (m_out)
                    m_out->leaveCell();
                m_entered.pop_back();
            }
        }
        ++m_cellIndex[level];
    }

    void rowDone(int depth)
    {
        const auto level = static_cast<std::size_t>(depth);
        while (!m_entered.empty() && m_entered.back() >= depth) {
            if (m_out)
                m_out->leaveCell();
            m_entered.pop_back();
        }
        if (m_cellIndex[level] == 0) // a row of no cell started no row
            m_currentRow[depth] = rowStarting(depth);
        m_cellIndex[level] = 0;
        if (depth == 1 && m_betweenTables) {
            ++m_tables;
            m_betweenTables = false;
        }
        if (m_collected[level].size() < 100'000) {
            m_collected[level].push_back(m_rowDefinitions[level]);
            if (depth == 1)
                m_tableOfRow.push_back(m_tables);
        }
    }

    // Rows with no paragraph between them are one table, as wide as its widest row: the other
    // rows keep their cells' proportions in that width.
    void widenRowsToTheirTables()
    {
        std::vector<RowDefinition>& rows = m_collected[1];
        const auto widthOf = [](const RowDefinition& row) {
            return row.cells.empty() ? 0 : row.cells.back().right - row.left;
        };
        for (std::size_t end = rows.size(); end > 0;) {
            const std::size_t last = end - 1;
            std::size_t first = last;
            while (first > 0 && m_tableOfRow[first - 1] == m_tableOfRow[last])
                --first;
            int width = 0;
            for (std::size_t i = first; i <= last; ++i)
                width = std::max(width, widthOf(rows[i]));
            for (std::size_t i = first; i <= last && width > 0; ++i) {
                RowDefinition& row = rows[i];
                const int own = widthOf(row);
                if (own <= 0 || own == width)
                    continue;
                const double factor = static_cast<double>(width) / own;
                for (CellDefinition& cell : row.cells)
                    cell.right = row.left
                        + static_cast<int>(
                            std::clamp<double>(std::round((cell.right - row.left) * factor),
                                -kMaxRowTwips, kMaxRowTwips));
            }
            end = first;
        }
    }

    FormattingSink* m_out;
    const RowsByDepth* m_knownRows;
    std::vector<Group> m_groups;

    std::map<int, std::string> m_fontNames;
    int m_fontInTable = -1;
    std::string m_fontName;
    int m_defaultFont = 0;
    int m_defaultTabStop = 720;

    std::vector<StyleDefinition> m_styleDefinitions; // until the style sheet ends
    StyleDefinition m_style; // the one being read
    std::size_t m_styleDepth = 0; // of its group
    std::size_t m_styleProperties = 0; // in all the definitions, a bound on their memory
    std::map<int, Style> m_paragraphStyles;
    std::map<int, Style> m_characterStyles;

    SectionState m_document;
    SectionState m_section;
    int m_columnNumber = 0;
    bool m_sectionSent = false;

    std::vector<RowDefinition> m_rowDefinitions; // being defined, by depth
    CellDefinition m_pendingCell;
    std::vector<std::size_t> m_rowsStarted; // by depth
    std::vector<std::size_t> m_cellIndex; // by depth: the cell being filled
    std::map<int, RowDefinition> m_currentRow; // by depth
    std::vector<int> m_entered; // depths of the cells entered, outermost first
    RowsByDepth m_collected;
    std::vector<std::size_t> m_tableOfRow; // per outermost row collected: its table's number
    std::size_t m_tables = 0;
    bool m_betweenTables = true; // no outermost row since the last paragraph outside tables

    std::optional<ListLabel> m_label;
    std::optional<RunFormat> m_sentRun;
};

// Takes nothing: the first reading only collects row definitions.
class NoText final : public TextSink { };

// Passes the text to the builder, with what RTF leaves to its reader: a footnote whose mark
// came as \chftn just before it shows its number there (one with a mark of its own has shown
// that mark as text), and a document that ends with a table row still ends with a paragraph.
class RtfLayoutText final : public TextSink {
public:
    explicit RtfLayoutText(LayoutSink& builder)
        : m_builder(builder)
    {
    }

    void text(std::string_view utf8) override
    {
        m_afterNoteMark = utf8.ends_with(marks::kNoteReference);
        m_afterRow = false;
        m_builder.text(utf8);
    }
    void paragraphEnd() override
    {
        m_afterNoteMark = m_afterRow = false;
        m_builder.paragraphEnd();
    }
    void sectionEnd() override
    {
        m_afterNoteMark = m_afterRow = false;
        m_builder.sectionEnd();
    }
    void cellEnd() override
    {
        m_afterNoteMark = m_afterRow = false;
        m_builder.cellEnd();
    }
    void rowEnd() override { m_afterRow = true; }
    bool measuresObjects() const override { return true; }
    void inlineObject(int twips) override
    {
        m_afterNoteMark = m_afterRow = false;
        m_builder.inlineObject(twips);
    }
    void footnoteReference(std::string_view id, bool numbered) override
    {
        m_builder.footnoteReference(id, numbered || m_afterNoteMark);
        m_afterNoteMark = false;
    }
    // An endnote shows its number where its mark came as \chftn.
    void endnoteReference(std::string_view id) override
    {
        if (m_afterNoteMark)
            m_builder.endnoteReference(id);
        m_afterNoteMark = false;
    }
    void beginFootnote(std::string_view id) override
    {
        m_afterNoteMark = false;
        m_builder.beginFootnote(id);
    }
    void endFootnote() override
    {
        m_afterNoteMark = false;
        m_builder.endFootnote();
    }

    // At the end of the document.
    void finish()
    {
        if (!m_afterRow)
            return;
        m_builder.setParagraphFormat({});
        m_builder.paragraphEnd();
    }

private:
    LayoutSink& m_builder;
    bool m_afterNoteMark = false;
    bool m_afterRow = false;
};

} // namespace

void readRtfLayout(std::string_view bytes, LayoutSink& builder)
{
    NoText nothing;
    RtfFormatting collecting(nullptr, nullptr);
    readRtf(bytes, nothing, &collecting);
    const RowsByDepth rows = collecting.takeRows();
    RtfFormatting formatting(&builder, &rows);
    RtfLayoutText text(builder);
    readRtf(bytes, text, &formatting);
    text.finish();
}

} // namespace lindenmoor
