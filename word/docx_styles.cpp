#include "word/docx_styles.h"

#include "word/wordprocessingml.h"
#include "word/xml_parser.h"
#include "word/zip_archive.h"

#include <vector>

namespace lindenmoor {

namespace {

class StylesHandler final : public XmlHandler {
public:
    explicit StylesHandler(DocxStyles& styles)
        : m_styles(styles)
    {
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        m_path.emplace_back(wml::isWordNs(name.ns) ? name.local : std::string_view());
        if (!wml::isWordNs(name.ns))
            return;
        const std::string_view ns = name.ns;
        if (name.local == "style" && m_path.size() == 2) {
            const auto isDefault = attributes.find(ns, "default");
            m_inStyle = true;
            m_id = attributes.find(ns, "styleId").value_or("");
            m_style = {};
            m_defaultParagraph
                = attributes.find(ns, "type") == "paragraph" && isDefault && wml::onOff(isDefault);
        } else if (name.local == "basedOn" && m_inStyle && parentIs("style")) {
            m_style.basedOn = attributes.find(ns, "val").value_or("");
        } else if ((name.local == "vanish" || name.local == "specVanish") && parentIs("rPr")) {
            const bool hidden = wml::onOff(attributes.find(ns, "val"));
            if (m_inStyle && grandparentIs("style"))
                m_style.hidden = hidden;
            else if (grandparentIs("rPrDefault"))
                m_styles.setHiddenByDefault(hidden);
        }
    }

    void endElement(const XmlName& name) override
    {
        if (wml::isWordNs(name.ns) && name.local == "style" && m_inStyle) {
            m_inStyle = false;
            if (!m_id.empty())
                m_styles.add(std::move(m_id), std::move(m_style), m_defaultParagraph);
        }
        m_path.pop_back();
    }

private:
    bool parentIs(std::string_view local) const
    {
        return m_path.size() >= 2 && m_path[m_path.size() - 2] == local;
    }
    bool grandparentIs(std::string_view local) const
    {
        return m_path.size() >= 3 && m_path[m_path.size() - 3] == local;
    }

    DocxStyles& m_styles;
    std::vector<std::string> m_path; // local names of Word elements, empty for others
    bool m_inStyle = false;
    bool m_defaultParagraph = false;
    std::string m_id;
    DocxStyles::Style m_style;
};

} // namespace

namespace {

// Whether the part mentions hidden text at all, read in chunks without keeping them. A part
// in UTF-16 cannot be searched this way and counts as mentioning it.
bool mayHideText(const ZipArchive& package, std::uint64_t index)
{
    constexpr std::string_view kMark = "anish"; // vanish and specVanish
    ZipEntryReader entry = package.open(index);
    std::string window; // the end of the previous chunk, so a mark cut in two is still found
    char chunk[16 * 1024];
    bool first = true;
    while (const std::size_t got = entry.read(chunk, sizeof chunk)) {
        const std::string_view bytes(chunk, got);
        if (first && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")))
            return true;
        first = false;
        window.append(bytes.substr(0, kMark.size() - 1));
        if (window.find(kMark) != std::string::npos || bytes.find(kMark) != std::string_view::npos)
            return true;
        window.assign(bytes.substr(got >= kMark.size() - 1 ? got - (kMark.size() - 1) : 0));
    }
    return false;
}

} // namespace

DocxStyles DocxStyles::read(const ZipArchive& package, std::string_view partName)
{
    DocxStyles styles;
    const auto index = package.find(partName);
    // Styles matter here only for hidden text; most documents hide nothing, and their
    // (often large) styles need no parsing at all.
    if (!index || !mayHideText(package, *index))
        return styles;
    StylesHandler handler(styles);
    ZipEntryReader entry = package.open(*index);
    parseXml(partName, entry, handler);
    styles.resolve();
    return styles;
}

void DocxStyles::add(std::string id, Style style, bool defaultParagraphStyle)
{
    if (defaultParagraphStyle && m_defaultParagraphStyle.empty())
        m_defaultParagraphStyle = id;
    m_styles.emplace(std::move(id), std::move(style));
}

void DocxStyles::resolve()
{
    m_resolved.clear();
    for (const auto& [id, style] : m_styles) {
        std::optional<bool> hidden;
        const Style* at = &style;
        // A chain longer than the number of styles has a loop in it.
        for (std::size_t steps = 0; at && steps <= m_styles.size(); ++steps) {
            if (at->hidden) {
                hidden = at->hidden;
                break;
            }
            const auto next = m_styles.find(at->basedOn);
            at = next == m_styles.end() ? nullptr : &next->second;
        }
        m_resolved.emplace(id, hidden);
    }
}

std::optional<bool> DocxStyles::hiddenByStyle(std::string_view styleId) const
{
    if (m_resolved.empty())
        return std::nullopt;
    const auto found = m_resolved.find(styleId);
    return found == m_resolved.end() ? std::nullopt : found->second;
}

} // namespace lindenmoor
