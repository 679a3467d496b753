#pragma once

#include "word/doc/doc_structures.h"
#include "word/model/formatting.h"
#include "word/model/properties.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lindenmoor {

// Character properties that change widths, as one level of formatting states them; toggles
// keep their stored value (0, 1, 0x80 as the style, 0x81 against it).
struct DocCharacterProperties {
    std::optional<std::uint16_t> font;
    std::optional<int> halfPoints;
    std::optional<std::uint16_t> complexFont; // of complex-script text (sprmCFtcBi)
    std::optional<int> complexHalfPoints; // sprmCHpsBi
    std::optional<unsigned char> bold;
    std::optional<unsigned char> italic;
    std::optional<unsigned char> caps;
    std::optional<unsigned char> smallCaps;
    std::optional<int> spacingTwips;
    std::optional<int> scalePercent;
    std::optional<RunFormat::Position> position;
    std::optional<std::uint16_t> style; // sprmCIstd
    std::optional<std::uint16_t> language; // sprmCRgLid0_80, sprmCRgLid0
    bool plain = false; // sprmCPlain: back to the paragraph style's properties

    void read(std::string_view grpprl);
};

// Paragraph properties that change where lines break, as one level states them.
struct DocParagraphProperties : IndentProperties {
    std::vector<int> tabsDeleted;
    std::vector<TabStop> tabsAdded;
    bool inTable = false;
    int depth = 0; // sprmPItap
    bool rowEnd = false; // the mark that ends a row (of the outermost table or a nested one)
    std::optional<int> listFormat; // sprmPIlfo
    std::optional<int> listLevel; // sprmPIlvl

    void read(std::string_view grpprl);
};

// A table row as its end mark defines it.
struct DocRow {
    std::vector<int> boundaries; // rgdxaCenter: the cells' edges
    std::vector<bool> covered; // per cell: merged into the cell above or the one before
    std::vector<std::size_t> spans; // per cell: the cells it takes, merged with those after it
    int gapHalf = 0;
    std::optional<int> paddingLeft;
    std::optional<int> paddingRight;

    // The text width of cell index, or 0 when the row does not define it.
    int cellWidth(std::size_t index) const;
};
DocRow readDocRow(std::string_view grpprl);

// One level of a list.
struct DocListLevel {
    int start = 1;
    int numberFormat = 0; // nfc: 0 decimal, 1 I, 2 i, 3 A, 4 a, 22 01, 23 bullet, 255 none
    bool noRestart = false;
    ListLabel::Suffix follow = ListLabel::Suffix::Tab;
    std::u16string text; // the number text, characters 0-8 standing for levels' numbers
    DocParagraphProperties paragraph;
    DocCharacterProperties character;
};

struct DocList {
    std::vector<DocListLevel> levels; // 1 or 9
};

// The formatting of a Word binary document that decides its lines, resolved through the style
// sheet: what each character and paragraph looks like, its sections and lists.
class DocFormatting {
public:
    // What is read: everything, or what paragraphs' list labels need, which leaves characters
    // and fonts as for a document that has none.
    enum class Scope { Everything, Lists };

    DocFormatting(std::string_view document, std::string_view table, const doc::Fib& fib,
        Scope scope = Scope::Everything);

    // The paragraph properties stored for the paragraph whose text is at fc: the style and the
    // direct properties; nullptr when none are.
    struct ParagraphRun {
        std::uint32_t fcStart;
        std::uint32_t fcEnd;
        std::uint16_t style;
        std::string_view grpprl;
        // A Word 6.0/95 paragraph's grpprl as stored, whose numbering Word 97 has no form for.
        std::string_view word6 = {};
    };
    struct CharacterRun {
        std::uint32_t fcStart;
        std::uint32_t fcEnd;
        std::string_view grpprl;
    };
    const ParagraphRun* paragraphAt(std::uint32_t fc) const;
    const CharacterRun* characterAt(std::uint32_t fc) const;

    RunFormat runFormat(const ParagraphRun* paragraph, const CharacterRun* character) const;
    // The code page of the run's 8-bit text: its font's character set's, else that of its
    // language where that is not Western; 0 where neither says, for the document's own.
    int codePage(const ParagraphRun* paragraph, const CharacterRun* character) const;
    // The paragraph's properties: its style's, its list level's, then its own.
    DocParagraphProperties paragraphProperties(const ParagraphRun* paragraph) const;
    ParagraphFormat paragraphFormat(const DocParagraphProperties& properties) const;

    // The list format (0 for none) and level of a paragraph: its own, else its style's, as
    // paragraphProperties() gives them.
    std::pair<int, int> listPlace(const ParagraphRun* paragraph) const;
    // The level (from 0, clamped to the levels the list has) of the list a list format (from
    // 1) names, as that format may restyle it; nullptr for no list. *listId, when given,
    // becomes the list's id.
    const DocListLevel* listLevel(int listFormat, int level, std::uint32_t* listId) const;
    // The number a list format starts a level's counter again at, the first time a paragraph
    // uses it; nullopt when it counts on.
    std::optional<int> listRestart(int listFormat, int level) const;
    // The stored Word 6.0/95 paragraph grpprls that apply to a paragraph, the first to apply
    // first: its style's bases from the furthest, its style's, then its own. None for Word 97.
    std::vector<std::string_view> word6Paragraph(const ParagraphRun* paragraph) const;
    // The code page of a font's 8-bit text: kSymbolCodePage for symbol fonts, 0 for the
    // document's own.
    int fontCodePage(std::uint16_t font) const;
    // The character properties of the paragraph mark's style, for list labels.
    RunFormat styleRun(std::uint16_t style) const;
    RunFormat applyCharacter(RunFormat format, const DocCharacterProperties& properties,
        const DocCharacterProperties& styled) const;

    // Section boundaries (CPs, the first 0 and the last the end of the text) and widths.
    const std::vector<std::uint32_t>& sectionStarts() const noexcept { return m_sectionStarts; }
    int sectionWidth(std::size_t section) const;

private:
    void readSections(std::string_view document, std::string_view table, const doc::Fib& fib);
    void readLists(std::string_view table, const doc::Fib& fib);
    const DocCharacterProperties& styleCharacter(std::uint16_t style) const;
    // The style properties a run's own are taken against: its character style's over its
    // paragraph style's.
    DocCharacterProperties styledUnder(
        const ParagraphRun* paragraph, const DocCharacterProperties& direct) const;
    const DocParagraphProperties& styleParagraph(std::uint16_t style) const;

    std::vector<doc::Font> m_fonts; // by font index
    doc::StyleSheet m_sheet;
    doc::TranslatedProperties m_translated; // what a Word 6.0/95 file's runs point into
    // Resolved per style, the chain of bases applied, computed when first asked.
    mutable std::map<std::uint16_t, DocCharacterProperties> m_styleCharacters;
    mutable std::map<std::uint16_t, DocParagraphProperties> m_styleParagraphs;
    std::vector<ParagraphRun> m_paragraphs;
    std::vector<CharacterRun> m_characters;
    std::vector<std::uint32_t> m_sectionStarts;
    std::vector<int> m_sectionWidths;
    std::map<std::uint32_t, DocList> m_lists; // by list id
    // A list format: the list it numbers by, with the levels it restarts or restyles.
    struct ListFormat {
        std::uint32_t list = 0;
        struct Override {
            int level = 0;
            std::optional<int> restart;
            std::optional<DocListLevel> format;
        };
        std::vector<Override> overrides;
    };
    std::vector<ListFormat> m_listFormats; // by list format (from 1)
};

} // namespace lindenmoor
