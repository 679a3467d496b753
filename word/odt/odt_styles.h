#pragma once

#include "word/model/formatting.h"
#include "word/model/properties.h"
#include "word/odt/odt_namespaces.h"
#include "word/shared/xml_parser.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

// Text properties as one OpenDocument style states them: only what it says.
struct OdtTextProperties : CharacterProperties {
    std::optional<double> percent; // a size relative to the parent's, in place of halfPoints

    void applyTo(RunFormat& format) const;
};

struct OdtParagraphProperties : IndentProperties {
    std::optional<std::vector<TabStop>> tabs; // relative to the indent or the column, as read
    std::optional<int> tabDistance;
};

// One style of any family, with the properties that matter for widths.
struct OdtStyle {
    std::string family;
    std::string parent;
    std::string listStyle;
    std::string masterPage;
    OdtTextProperties text;
    OdtParagraphProperties paragraph;
    std::optional<int> columnWidth; // table-column
    std::optional<int> paddingLeft; // table-cell
    std::optional<int> paddingRight;
    bool automatic = false;
};

// One level of a list style.
struct OdtListLevel {
    bool bullet = false;
    std::u32string bulletCharacter;
    std::string numberFormat = "1"; // "1", "a", "A", "i", "I" or "" for none
    std::string prefix;
    std::string suffix;
    int displayLevels = 1;
    int start = 1;
    ListLabel::Suffix followedBy = ListLabel::Suffix::Tab;
    std::optional<int> marginLeft; // label alignment: the paragraph's indents
    std::optional<int> textIndent;
    std::optional<int> tabStop;
    OdtTextProperties text;
};

struct OdtListStyle {
    std::array<OdtListLevel, 10> levels;
};

struct OdtPageLayout {
    int width = 11906; // A4
    int marginLeft = 1134; // 2 cm
    int marginRight = 1134;
    int columns = 1;
    int columnGap = 0;

    int textWidth() const;
};

// The styles of an OpenDocument text: those of styles.xml and the automatic ones of
// content.xml, read as the elements stream past (collect() from the start of a style section
// to its end), then resolved through their parents and the family's default style.
class OdtStyleSheet {
public:
    // Feeds the elements of office:font-face-decls, office:styles, office:automatic-styles and
    // office:master-styles; depth counts from the section element (1).
    void startElement(const XmlName& name, const XmlAttributes& attributes, std::size_t depth);
    void endElement(const XmlName& name, std::size_t depth);
    void setTabsRelativeToIndent(bool relative) { m_tabsRelativeToIndent = relative; }
    // Whether words are wrapped as Word wraps them (the documents Word's files become): a
    // word wider than a line is then first cut where its format changes.
    void setWordLikeWrap(bool wordLike) { m_wordLikeWrap = wordLike; }
    bool wordLikeWrap() const noexcept { return m_wordLikeWrap; }

    // A paragraph style's format and the format of its text.
    ParagraphFormat paragraphFormat(const std::string& style) const;
    RunFormat paragraphRun(const std::string& style) const;
    // Text of a text-family style over the format around it.
    RunFormat spanRun(const std::string& style, const RunFormat& around) const;
    // The list style a paragraph style names through its parents; empty for none.
    std::string paragraphListStyle(const std::string& style) const;
    // Whether the paragraph's own (automatic) style states its indents.
    bool statesIndents(const std::string& style) const;
    std::string masterPageOf(const std::string& style) const;
    const OdtListStyle* listStyle(const std::string& name) const;
    const OdtStyle* style(const std::string& name) const;
    // The text width of the master page of that name (or the default master page).
    int pageTextWidth(const std::string& masterPage) const;
    bool tabsRelativeToIndent() const noexcept { return m_tabsRelativeToIndent; }

private:
    std::vector<const OdtStyle*> chain(const std::string& style, const std::string& family) const;
    std::string fontFamily(const std::string& fontName) const;
    void readTextProperties(const XmlAttributes& attributes, OdtTextProperties& into) const;

    std::map<std::string, std::string> m_fontFaces; // style:name -> family
    std::map<std::string, OdtStyle> m_defaults; // by family
    std::map<std::string, OdtStyle> m_styles;
    std::map<std::string, OdtListStyle> m_listStyles;
    std::map<std::string, OdtPageLayout> m_pageLayouts;
    std::map<std::string, std::string> m_masterPages; // name -> page layout
    std::string m_firstMasterPage;
    bool m_tabsRelativeToIndent = true;
    bool m_wordLikeWrap = false;

    // What is being read.
    OdtStyle* m_style = nullptr;
    OdtListLevel* m_level = nullptr;
    OdtPageLayout* m_pageLayout = nullptr;
    std::string m_listName;
    bool m_automatic = false;
};

// Reads the styles of styles.xml (or any part's style sections) into a style sheet.
class OdtStylesPartHandler final : public XmlHandler {
public:
    explicit OdtStylesPartHandler(OdtStyleSheet& styles)
        : m_styles(styles)
    {
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        ++m_depth;
        if (m_section) {
            m_styles.startElement(name, attributes, m_depth - m_section + 1);
        } else if (name.ns == odf::kOfficeNs
            && (name.local == "font-face-decls" || name.local == "styles"
                || name.local == "automatic-styles" || name.local == "master-styles")) {
            m_section = m_depth;
            m_styles.startElement(name, attributes, 1);
        }
    }
    void endElement(const XmlName& name) override
    {
        if (m_section) {
            m_styles.endElement(name, m_depth - m_section + 1);
            if (m_depth == m_section)
                m_section = 0;
        }
        --m_depth;
    }

private:
    OdtStyleSheet& m_styles;
    std::size_t m_depth = 0;
    std::size_t m_section = 0;
};

// An OpenDocument length ("0.5in", "1.27cm", "12pt", "3mm", "1pc") in twips; nullopt when it
// is none.
std::optional<int> odtLengthTwips(std::string_view length);

} // namespace lindenmoor
