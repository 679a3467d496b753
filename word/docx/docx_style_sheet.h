#pragma once

#include "word/docx/docx_properties.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lindenmoor {

class ZipArchive;
struct Relationship;

// One level of a list: how its label is made and where it sits.
struct NumberingLevel {
    int start = 1;
    std::string format = "decimal"; // w:numFmt
    std::string text; // w:lvlText, with %1 ... %9 for the counters
    ListLabel::Suffix suffix = ListLabel::Suffix::Tab;
    ParagraphProperties paragraph;
    RunProperties run;
};

// Everything outside the main text that decides what of it is seen and how wide it is:
// styles and document defaults (hidden text among them), the theme's fonts, the default tab
// stop and the list definitions.
class DocxStyleSheet {
public:
    // How much to read: what decides hidden text only (the styles part, and not even that
    // when it hides nothing), or everything the layout needs too.
    enum class Detail { HiddenText, Layout };

    // Reads the parts related to the main part; absent parts leave Word's defaults.
    static DocxStyleSheet read(
        const ZipArchive& package, const std::vector<Relationship>& related, Detail detail);

    // Whether runs of the style are hidden, as far as the style's chain says.
    std::optional<bool> hiddenByStyle(std::string_view styleId) const;
    // Whether text is hidden when nothing else says.
    bool hiddenByDefault() const noexcept { return m_defaultRun.hidden.value_or(false); }

    const ThemeFonts& themeFonts() const noexcept { return m_theme; }
    int defaultTabStop() const noexcept { return m_defaultTabStop; }
    const std::string& defaultParagraphStyle() const noexcept { return m_defaultParagraphStyle; }
    const std::string& defaultTableStyle() const noexcept { return m_defaultTableStyle; }

    // Document defaults with the style's chain over them; an unknown style adds nothing.
    RunProperties paragraphRun(std::string_view styleId) const;
    ParagraphProperties paragraph(std::string_view styleId) const;
    // A character style's chain, without the document defaults.
    RunProperties characterRun(std::string_view styleId) const;
    // A table style's cell margins (left, right) in twips; Word's 108 when nothing says.
    std::pair<int, int> cellMargins(std::string_view tableStyleId) const;

    const NumberingLevel* numberingLevel(int numberingId, int level) const;
    // The value the level's counter starts from in this list (its override or its start).
    int numberingStart(int numberingId, int level) const;

    // What the parts' readers record.
    struct Style {
        std::string basedOn;
        RunProperties run;
        ParagraphProperties paragraph;
        std::optional<int> cellMarginLeft;
        std::optional<int> cellMarginRight;
    };
    struct AbstractNumbering {
        std::map<int, NumberingLevel> levels;
    };
    struct Numbering {
        int abstractId = -1;
        std::map<int, int> startOverrides;
    };

private:
    template <typename Take> void walkChain(std::string_view styleId, Take take) const;
    void resolveHidden();

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept
        {
            return std::hash<std::string_view>{}(name);
        }
    };
    template <typename T>
    using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    friend class StyleSheetReader;
    ThemeFonts m_theme;
    int m_defaultTabStop = 720;
    RunProperties m_defaultRun;
    ParagraphProperties m_defaultParagraph;
    NameMap<Style> m_styles;
    std::string m_defaultParagraphStyle;
    std::string m_defaultTableStyle;
    std::map<int, AbstractNumbering> m_abstractNumberings;
    std::map<int, Numbering> m_numberings;
    NameMap<std::optional<bool>> m_hiddenByStyle; // each style's chain resolved once
};

} // namespace lindenmoor
