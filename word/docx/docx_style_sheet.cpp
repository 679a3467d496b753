/*
 * Reads the styles, theme, settings and numbering parts of a Word package into a DocxStyleSheet,
 * then answers what a style's chain comes to. Each part gets its own PathHandler subclass, fed by
 * parseXml, and these handlers write straight into the sheet's private maps, since
 * StyleSheetReader is the sheet's friend. When only hidden text matters, the styles part is parsed
 * only if a raw byte scan finds a hidden-text mark, and no other part is read. After reading,
 * resolveHidden caches each style's hidden setting. The other lookups walk the basedOn chain base
 * first, so a nearer style overrides its bases.
 */
#include "word/docx/docx_style_sheet.h"

#include "word/docx/opc_package.h"
#include "word/shared/wordprocessingml.h"
#include "word/shared/xml_walk.h"
#include "word/shared/zip_archive.h"

#include <algorithm>

namespace lindenmoor {

namespace {

constexpr std::string_view kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kStrictDrawingNs = "http://purl.oclc.org/ooxml/drawingml/main";
constexpr int kWordCellMargin = 108;

// Keeps the local names of the open elements, so handlers can ask where they are.
class PathHandler : public XmlHandler {
public:
    void startElement(const XmlName& name, const XmlAttributes& attributes) final
    {
        // The element is entered before start runs and left after end runs, so both callbacks see
        // it on the path: the root is at depth 1 and its children are at depth 2.
        m_path.enter(std::string(name.local));
        start(name, attributes);
    }
    void endElement(const XmlName& name) final
    {
        end(name);
        m_path.leave();
    }

protected:
    virtual void start(const XmlName& name, const XmlAttributes& attributes) = 0;
    virtual void end(const XmlName&) { }

    bool inside(std::string_view local) const { return m_path.inside(local); }
    bool parentIs(std::string_view local) const
    {
        const std::string* parent = m_path.parent();
        return parent && *parent == local;
    }
    std::size_t depth() const noexcept { return m_path.depth(); }

private:
    ElementPath<std::string> m_path;
};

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
        // Only the first chunk can begin with a byte order mark. UTF-16 puts a zero byte between
        // ASCII letters, so the mark could never match; the part is parsed in full instead.
        if (first && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")))
            return true;
        first = false;
        // window holds the last four bytes of the previous chunk (one less than the mark) and gets
        // this chunk's first four. A mark split as "va" + "nish" is then found inside it, because
        // any split leaves at most four bytes on either side.
        window.append(bytes.substr(0, kMark.size() - 1));
        if (window.find(kMark) != std::string::npos || bytes.find(kMark) != std::string_view::npos)
            return true;
        // A chunk shorter than four bytes is kept whole.
        window.assign(bytes.substr(got >= kMark.size() - 1 ? got - (kMark.size() - 1) : 0));
    }
    return false;
}

} // namespace

class StyleSheetReader {
public:
    explicit StyleSheetReader(DocxStyleSheet& sheet)
        : m_sheet(sheet)
    {
    }

    class Styles final : public PathHandler {
    public:
        explicit Styles(DocxStyleSheet& sheet)
            : m_sheet(sheet)
        {
        }

    private:
        void start(const XmlName& name, const XmlAttributes& attributes) override
        {
            if (!wml::isWordNs(name))
                return;
            const std::string_view ns = name.ns;
            // The first style marked default of its type becomes the default paragraph or table
            // style; later ones are ignored.
            if (name.local == "style" && depth() == 2) {
                m_inStyle = true;
                m_id = attributes.find(ns, "styleId").value_or("");
                m_style = {};
                const auto isDefault = attributes.find(ns, "default");
                if (isDefault && wml::onOff(isDefault)) {
                    const std::string_view type = attributes.find(ns, "type").value_or("");
                    if (type == "paragraph" && m_sheet.m_defaultParagraphStyle.empty())
                        m_sheet.m_defaultParagraphStyle = m_id;
                    if (type == "table" && m_sheet.m_defaultTableStyle.empty())
                        m_sheet.m_defaultTableStyle = m_id;
                }
                return;
            }
            // Conditional formatting of table styles applies to parts of tables only.
            if (inside("tblStylePr"))
                return;
            // Properties go to the open style. Outside a style, only those under rPrDefault or
            // pPrDefault count, as document defaults; anything else in the part is passed over.
            RunProperties* run = m_inStyle ? &m_style.run
                : inside("rPrDefault")     ? &m_sheet.m_defaultRun
                                           : nullptr;
            ParagraphProperties* paragraph = m_inStyle ? &m_style.paragraph
                : inside("pPrDefault")                 ? &m_sheet.m_defaultParagraph
                                                       : nullptr;
            // basedOn counts only as a direct child of the style. Cell margins are read for styles
            // only, never as document defaults.
            if (m_inStyle && name.local == "basedOn" && parentIs("style"))
                m_style.basedOn = attributes.find(ns, "val").value_or("");
            else if (run && inside("rPr"))
                readRunProperty(name, attributes, *run);
            else if (paragraph && inside("pPr"))
                readParagraphProperty(name, attributes, *paragraph);
            else if (m_inStyle && inside("tblCellMar"))
                readCellMargin(name, attributes, m_style.cellMarginLeft, m_style.cellMarginRight);
        }

        void end(const XmlName& name) override
        {
            if (m_inStyle && depth() == 2 && name.local == "style" && wml::isWordNs(name)) {
                m_inStyle = false;
                // A style without an id is dropped. emplace leaves an earlier style with the same
                // id in place, so the first one in the part wins.
                if (!m_id.empty())
                    m_sheet.m_styles.emplace(std::move(m_id), std::move(m_style));
            }
        }

        DocxStyleSheet& m_sheet;
        bool m_inStyle = false;
        std::string m_id;
        DocxStyleSheet::Style m_style;
    };

    class Theme final : public PathHandler {
    public:
        explicit Theme(ThemeFonts& fonts)
            : m_fonts(fonts)
        {
        }

    private:
        void start(const XmlName& name, const XmlAttributes& attributes) override
        {
            // Only DrawingML latin typefaces directly under majorFont or minorFont are taken, in
            // the transitional or the strict namespace.
            if ((name.ns != kDrawingNs && name.ns != kStrictDrawingNs) || name.local != "latin")
                return;
            // The typeface attribute carries no namespace, hence the empty one given to find. An
            // empty typeface keeps the earlier value.
            const auto typeface = attributes.find({}, "typeface");
            if (!typeface || typeface->empty())
                return;
            if (parentIs("majorFont"))
                m_fonts.major = *typeface;
            else if (parentIs("minorFont"))
                m_fonts.minor = *typeface;
        }

        ThemeFonts& m_fonts;
    };

    class Settings final : public PathHandler {
    public:
        explicit Settings(int& defaultTabStop)
            : m_defaultTabStop(defaultTabStop)
        {
        }

    private:
        void start(const XmlName& name, const XmlAttributes& attributes) override
        {
            // A missing, zero or negative value keeps the 720 the sheet starts with.
            if (wml::isWordNs(name) && name.local == "defaultTabStop" && depth() == 2)
                if (const auto stop = twipsAttribute(attributes, name.ns, "val"); stop && *stop > 0)
                    m_defaultTabStop = *stop;
        }

        int& m_defaultTabStop;
    };

    class Numbering final : public PathHandler {
    public:
        explicit Numbering(DocxStyleSheet& sheet)
            : m_sheet(sheet)
        {
        }

    private:
        void start(const XmlName& name, const XmlAttributes& attributes) override
        {
            if (!wml::isWordNs(name))
                return;
            const std::string_view ns = name.ns;
            const std::string_view local = name.local;
            if (local == "abstractNum" && depth() == 2) {
                // operator[] creates the entry, so a definition without an id is filed under -1. A
                // second definition with the same id adds to the first instead of replacing it.
                m_abstract = &m_sheet.m_abstractNumberings
                                  [integerAttribute(attributes, ns, "abstractNumId").value_or(-1)];
            } else if (local == "num" && depth() == 2) {
                m_numbering
                    = &m_sheet.m_numberings[integerAttribute(attributes, ns, "numId").value_or(-1)];
            } else if (local == "lvl" && parentIs("abstractNum") && m_abstract) {
                // Only a lvl directly under abstractNum defines a level. A lvl inside lvlOverride
                // leaves m_level null, so its children fall through every branch below.
                m_level = &m_abstract->levels[integerAttribute(attributes, ns, "ilvl").value_or(0)];
            } else if (local == "abstractNumId" && parentIs("num") && m_numbering) {
                m_numbering->abstractId = integerAttribute(attributes, ns, "val").value_or(-1);
            } else if (local == "lvlOverride" && m_numbering) {
                // The override level stays set until the next lvlOverride, and each startOverride
                // is filed under it; a missing ilvl means level 0.
                m_overrideLevel = integerAttribute(attributes, ns, "ilvl").value_or(0);
            } else if (local == "startOverride" && m_numbering) {
                if (const auto start = integerAttribute(attributes, ns, "val"))
                    m_numbering->startOverrides[m_overrideLevel] = *start;
            } else if (m_level && parentIs("lvl")) {
                const std::string_view value = attributes.find(ns, "val").value_or("");
                // A level without a start value counts from 1. A suff other than space or nothing
                // means a tab.
                if (local == "start")
                    m_level->start = integerAttribute(attributes, ns, "val").value_or(1);
                else if (local == "numFmt")
                    m_level->format = value;
                else if (local == "lvlText")
                    m_level->text = value;
                else if (local == "suff")
                    m_level->suffix = value == "space" ? ListLabel::Suffix::Space
                        : value == "nothing"           ? ListLabel::Suffix::Nothing
                                                       : ListLabel::Suffix::Tab;
            } else if (m_level && inside("lvl")) {
                // Deeper elements of a level hold its run and paragraph properties, read with the
                // same helpers as styles.
                if (inside("rPr"))
                    readRunProperty(name, attributes, m_level->run);
                else if (inside("pPr"))
                    readParagraphProperty(name, attributes, m_level->paragraph);
            }
        }

        void end(const XmlName& name) override
        {
            if (!wml::isWordNs(name))
                return;
            // Closing a definition drops its pointer, so later elements are not filed under a
            // definition that has ended.
            if (name.local == "lvl")
                m_level = nullptr;
            else if (name.local == "abstractNum")
                m_abstract = nullptr;
            else if (name.local == "num")
                m_numbering = nullptr;
        }

        DocxStyleSheet& m_sheet;
        DocxStyleSheet::AbstractNumbering* m_abstract = nullptr;
        DocxStyleSheet::Numbering* m_numbering = nullptr;
        NumberingLevel* m_level = nullptr;
        int m_overrideLevel = 0;
    };

    void read(const ZipArchive& package, const std::vector<Relationship>& related,
        DocxStyleSheet::Detail detail)
    {
        const bool layout = detail == DocxStyleSheet::Detail::Layout;
        if (const Relationship* part = findRelationship(related, "styles")) {
            // For the text alone styles matter only for hidden text; most documents hide
            // nothing, and their (often large) styles need no parsing at all.
            const auto index = package.find(part->target);
            // With layout wanted but no styles part in the archive, parsePart finds nothing, and
            // the sheet keeps its defaults.
            if (layout || (index && mayHideText(package, *index))) {
                Styles styles(m_sheet);
                parsePart(package, part->target, styles);
            }
        }
        if (!layout)
            return;
        if (const Relationship* part = findRelationship(related, "theme")) {
            Theme theme(m_sheet.m_theme);
            parsePart(package, part->target, theme);
        }
        if (const Relationship* part = findRelationship(related, "settings")) {
            Settings settings(m_sheet.m_defaultTabStop);
            parsePart(package, part->target, settings);
        }
        if (const Relationship* part = findRelationship(related, "numbering")) {
            Numbering numbering(m_sheet);
            parsePart(package, part->target, numbering);
        }
    }

private:
    static void parsePart(
        const ZipArchive& package, const std::string& partName, XmlHandler& handler)
    {
        // A part named by a relationship but absent from the archive is skipped without error.
        if (const auto index = package.find(partName)) {
            ZipEntryReader entry = package.open(*index);
            parseXml(partName, entry, handler);
        }
    }

    DocxStyleSheet& m_sheet;
};

DocxStyleSheet DocxStyleSheet::read(
    const ZipArchive& package, const std::vector<Relationship>& related, Detail detail)
{
    DocxStyleSheet sheet;
    StyleSheetReader(sheet).read(package, related, detail);
    // Done once after all parts are read, so hiddenByStyle is a single map lookup afterwards.
    sheet.resolveHidden();
    return sheet;
}

void DocxStyleSheet::resolveHidden()
{
    m_hiddenByStyle.clear();
    // Every style gets an entry, left unset when no link in its chain says. Walking base first
    // lets the nearest explicit value win, false included: a style saying not hidden on a hidden
    // base is not hidden.
    for (const auto& [id, style] : m_styles) {
        std::optional<bool> hidden;
        walkChain(id, [&](const Style& link) {
            if (link.run.hidden)
                hidden = link.run.hidden;
        });
        m_hiddenByStyle.emplace(id, hidden);
    }
}

std::optional<bool> DocxStyleSheet::hiddenByStyle(std::string_view styleId) const
{
    if (m_hiddenByStyle.empty())
        return std::nullopt; // most documents: no styles read, nothing to look up
    const auto found = m_hiddenByStyle.find(styleId);
    return found == m_hiddenByStyle.end() ? std::nullopt : found->second;
}

template <typename Take> void DocxStyleSheet::walkChain(std::string_view styleId, Take take) const
{
    // Collect the chain from the style up, then give it base first. A chain longer than the
    // number of styles has a loop in it.
    std::vector<const Style*> chain;
    // The guard lets the chain hold at most one entry more than there are styles: with A based on
    // B and B on A among two styles, the chain is A, B, A and stops. An unknown id ends it, and so
    // does an empty basedOn, since styles without an id were never stored.
    for (auto at = m_styles.find(styleId); at != m_styles.end() && chain.size() <= m_styles.size();
         at = m_styles.find(at->second.basedOn))
        chain.push_back(&at->second);
    // Example: Heading1 based on Normal gives the chain Heading1, Normal. It is handed over as
    // Normal then Heading1, so Heading1 overlays Normal.
    for (auto style = chain.rbegin(); style != chain.rend(); ++style)
        take(**style);
}

RunProperties DocxStyleSheet::paragraphRun(std::string_view styleId) const
{
    RunProperties run = m_defaultRun;
    walkChain(styleId, [&](const Style& style) { run.overlay(style.run); });
    return run;
}

ParagraphProperties DocxStyleSheet::paragraph(std::string_view styleId) const
{
    ParagraphProperties paragraph = m_defaultParagraph;
    walkChain(styleId, [&](const Style& style) { paragraph.overlay(style.paragraph); });
    return paragraph;
}

RunProperties DocxStyleSheet::characterRun(std::string_view styleId) const
{
    RunProperties run;
    walkChain(styleId, [&](const Style& style) { run.overlay(style.run); });
    return run;
}

std::pair<int, int> DocxStyleSheet::cellMargins(std::string_view tableStyleId) const
{
    std::optional<int> left;
    std::optional<int> right;
    // Each side is settled on its own, and the nearest style that sets it wins.
    walkChain(tableStyleId, [&](const Style& style) {
        if (style.cellMarginLeft)
            left = style.cellMarginLeft;
        if (style.cellMarginRight)
            right = style.cellMarginRight;
    });
    return {left.value_or(kWordCellMargin), right.value_or(kWordCellMargin)};
}

const NumberingLevel* DocxStyleSheet::numberingLevel(int numberingId, int level) const
{
    // The list instance leads to its abstract definition, which holds the levels; a miss at either
    // step gives null.
    const auto numbering = m_numberings.find(numberingId);
    if (numbering == m_numberings.end())
        return nullptr;
    const auto abstract = m_abstractNumberings.find(numbering->second.abstractId);
    if (abstract == m_abstractNumberings.end())
        return nullptr;
    const auto found = abstract->second.levels.find(level);
    return found == abstract->second.levels.end() ? nullptr : &found->second;
}

int DocxStyleSheet::numberingStart(int numberingId, int level) const
{
    // An override on the list instance beats the abstract level's start; with neither, counting
    // starts at 1.
    if (const auto numbering = m_numberings.find(numberingId); numbering != m_numberings.end())
        if (const auto start = numbering->second.startOverrides.find(level);
            start != numbering->second.startOverrides.end())
            return start->second;
    const NumberingLevel* found = numberingLevel(numberingId, level);
    return found ? found->start : 1;
}

} // namespace lindenmoor
