#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lindenmoor {

class ZipArchive;

// What the styles part says about hidden text: which styles hide their runs, through their
// own properties or those they are based on, and the document's defaults.
class DocxStyles {
public:
    // Reads partName of package; an absent part gives no styles.
    static DocxStyles read(const ZipArchive& package, std::string_view partName);

    // Whether runs of the style are hidden, as far as the style chain says.
    std::optional<bool> hiddenByStyle(std::string_view styleId) const;
    // Whether text is hidden when nothing else says.
    bool hiddenByDefault() const noexcept { return m_defaultHidden; }
    const std::string& defaultParagraphStyle() const noexcept { return m_defaultParagraphStyle; }

    struct Style {
        std::string basedOn;
        std::optional<bool> hidden;
    };
    // Records a style as read; resolve() then follows the chains.
    void add(std::string id, Style style, bool defaultParagraphStyle);
    void setHiddenByDefault(bool hidden) noexcept { m_defaultHidden = hidden; }
    void resolve();

private:
    // Looks names up by string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept
        {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::unordered_map<std::string, Style> m_styles;
    std::unordered_map<std::string, std::optional<bool>, NameHash, std::equal_to<>> m_resolved;
    std::string m_defaultParagraphStyle;
    bool m_defaultHidden = false;
};

} // namespace lindenmoor
