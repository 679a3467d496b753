/*
 * Reads an OpenDocument package or flat document for layout. settings.xml and styles.xml fill an
 * OdtStyleSheet first; then content.xml is parsed once by LayoutHandler. LayoutHandler passes
 * every event on to the plain text handler while telling the LayoutSink section widths, paragraph
 * and run formats, list labels and table cell widths. Run formats live on a stack and are resent
 * only when the top changes; a paragraph's format is sent at its end, before the text handler
 * closes it. Style and settings sections met inside the parsed XML go to the style sheet, so they
 * are known before the body.
 */
#include "word/odt/odt_layout_reader.h"

#include "common/encoding.h"
#include "word/model/layout_sink.h"
#include "word/odt/odt_list_counters.h"
#include "word/odt/odt_namespaces.h"
#include "word/odt/odt_reader.h"
#include "word/odt/odt_styles.h"
#include "word/shared/read_errors.h"
#include "word/shared/xml_parser.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

namespace {

using namespace odf;

// Bounds the columns a table keeps and every repeat or span count: a repeat of 1,000,000 adds at
// most 1024 columns.
constexpr int kMaxColumns = 1024;

// from_chars leaves fallback in place when the value does not begin with a number or overflows, so
// "3" gives 3 and "x" gives fallback.
int integerOf(std::optional<std::string_view> value, int fallback)
{
    int number = fallback;
    if (value)
        std::from_chars(value->data(), value->data() + value->size(), number);
    return number;
}

// The settings that change a layout: whether tab positions count from the paragraph's indent.
class SettingsHandler final : public XmlHandler {
public:
    explicit SettingsHandler(OdtStyleSheet& styles)
        : m_styles(styles)
    {
    }

    // Each start resets the item; only a config-item keeps its name, so text of any other element
    // is not gathered.
    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        m_item = name.ns == kConfigNs && name.local == "config-item"
            ? std::string(attributes.find(kConfigNs, "name").value_or(""))
            : std::string();
        m_value.clear();
    }
    // An empty or unexpected value makes TabsRelativeToIndent true and WordLikeWrap false, since
    // one tests for "false" and the other for "true".
    void endElement(const XmlName&) override
    {
        if (m_item == "TabsRelativeToIndent")
            m_styles.setTabsRelativeToIndent(m_value != "false");
        else if (m_item == "WordLikeWrapForAsCharFlys")
            m_styles.setWordLikeWrap(m_value == "true");
        m_item.clear();
    }
    void characters(std::string_view text) override
    {
        // Gathering stops once 16 bytes are kept, which is enough for "true" or "false".
        if (!m_item.empty() && m_value.size() < 16)
            m_value.append(text);
    }

private:
    OdtStyleSheet& m_styles;
    std::string m_item;
    std::string m_value;
};

// Passes every element on to the text reader and follows the formatting alongside, telling
// the builder before the text it applies to. The styles sections (of styles.xml, or of a flat
// document or content.xml before its body) go to the style sheet.
class LayoutHandler final : public XmlHandler {
public:
    LayoutHandler(OdtStyleSheet& styles, XmlHandler& content, LayoutSink& builder)
        : m_styles(styles)
        , m_content(content)
        , m_builder(builder)
    {
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        // The section depths recorded below are compared with this count at each element's end.
        ++m_depth;
        if (m_styleSection) {
            // The style sheet counts depth from 1 at the section element itself.
            m_styles.startElement(name, attributes, m_depth - m_styleSection + 1);
        } else if (m_settingsSection) {
            m_settings.startElement(name, attributes);
        } else if (name.ns == kOfficeNs && isStyleSection(name.local)) {
            m_styleSection = m_depth;
            m_styles.startElement(name, attributes, 1);
        } else if (name.ns == kOfficeNs && name.local == "settings") {
            m_settingsSection = m_depth;
        } else if (name.ns == kOfficeNs && name.local == "text") {
            // The builder learns the wrap setting from whatever settings were read before the
            // body.
            m_inText = true;
            m_builder.setWordsCutAtFormatChanges(m_styles.wordLikeWrap());
        } else if (m_inText) {
            start(name, attributes);
        }
        m_content.startElement(name, attributes);
        // The span's run is pushed after the text handler has started the span but before any of
        // its characters arrive.
        if (m_inText && name.ns == kTextNs && name.local == "span")
            pushRun(m_styles.spanRun(
                std::string(attributes.find(kTextNs, "style-name").value_or("")), currentRun()));
    }

    void endElement(const XmlName& name) override
    {
        const bool paragraph
            = m_inText && name.ns == kTextNs && (name.local == "p" || name.local == "h");
        // The format is sent before the text handler ends the paragraph, so the builder has it
        // when the paragraph closes; end pops it afterwards.
        if (paragraph && !m_paragraphs.empty())
            m_builder.setParagraphFormat(m_paragraphs.back());
        m_content.endElement(name);
        // These tests run before m_depth drops, so the section's own end element clears its mark.
        if (m_styleSection) {
            m_styles.endElement(name, m_depth - m_styleSection + 1);
            if (m_depth == m_styleSection)
                m_styleSection = 0;
        } else if (m_settingsSection) {
            m_settings.endElement(name);
            if (m_depth == m_settingsSection)
                m_settingsSection = 0;
        } else if (name.ns == kOfficeNs && name.local == "text") {
            m_inText = false;
        } else if (m_inText) {
            end(name, paragraph);
        }
        --m_depth;
    }

    void characters(std::string_view text) override
    {
        // Only an office:settings section gets characters here; the text handler gets every
        // character.
        if (m_settingsSection)
            m_settings.characters(text);
        m_content.characters(text);
    }

private:
    // The widths of the columns declared so far, and the column where the next cell starts.
    struct Table {
        std::vector<int> columns;
        std::size_t column = 0;
    };
    struct Cell {
        // Whether the builder was told of the cell, so leaveCell pairs only with an enterCell.
        bool entered = false;
    };

    static bool isStyleSection(std::string_view local)
    {
        return local == "font-face-decls" || local == "styles" || local == "automatic-styles"
            || local == "master-styles";
    }

    void start(const XmlName& name, const XmlAttributes& attributes)
    {
        const std::string_view local = name.local;
        if (name.ns == kTextNs) {
            if (local == "p" || local == "h")
                startParagraph(std::string(attributes.find(kTextNs, "style-name").value_or("")));
            else if (local == "list")
                m_lists.startList(attributes);
            else if (local == "list-item")
                m_lists.startItem(attributes, true);
            else if (local == "list-header")
                m_lists.startItem(attributes, false);
        } else if (name.ns == kTableNs) {
            if (local == "table") {
                m_tables.emplace_back();
            } else if (local == "table-column" && !m_tables.empty()) {
                // Each column takes its style's width, or 0 when none is stated; a repeat of 3
                // adds three equal entries.
                const OdtStyle* style = m_styles.style(
                    std::string(attributes.find(kTableNs, "style-name").value_or("")));
                const int repeat
                    = std::clamp(integerOf(attributes.find(kTableNs, "number-columns-repeated"), 1),
                        1, kMaxColumns);
                std::vector<int>& columns = m_tables.back().columns;
                for (int i = 0; i < repeat && columns.size() < kMaxColumns; ++i)
                    columns.push_back(style && style->columnWidth ? *style->columnWidth : 0);
            } else if (local == "table-row" && !m_tables.empty()) {
                // Each row counts its columns again from the left.
                m_tables.back().column = 0;
            } else if (local == "table-cell") {
                enterCell(attributes);
            } else if (local == "covered-table-cell" && !m_tables.empty()) {
                // A covered cell takes a column slot without a builder cell of its own.
                ++m_tables.back().column;
            }
        }
    }

    void end(const XmlName& name, bool paragraph)
    {
        if (paragraph) {
            // A paragraph pops both its format and the run that startParagraph pushed.
            if (!m_paragraphs.empty())
                m_paragraphs.pop_back();
            popRun();
        } else if (name.ns == kTextNs && name.local == "span") {
            popRun();
        } else if (name.ns == kTextNs && name.local == "list") {
            m_lists.endList();
        } else if (name.ns == kTableNs && name.local == "table") {
            if (!m_tables.empty())
                m_tables.pop_back();
        } else if (name.ns == kTableNs && name.local == "table-cell") {
            // m_cells gets an entry for every table-cell, even outside a table, so each end pops
            // its own entry.
            if (!m_cells.empty()) {
                if (m_cells.back().entered)
                    m_builder.leaveCell();
                m_cells.pop_back();
            }
        }
    }

    void startParagraph(const std::string& style)
    {
        // A paragraph whose style names a master page starts a page of that layout.
        const std::string masterPage = m_styles.masterPageOf(style);
        // The first paragraph sets the first section's width. A later one starts a section only
        // when its style names a master page and it stands outside every table. Widths are kept at
        // least 1.
        if (!m_pageSent) {
            m_builder.setSectionWidth(std::max(1, m_styles.pageTextWidth(masterPage)));
            m_pageSent = true;
        } else if (!masterPage.empty() && m_tables.empty()) {
            m_builder.startSection(std::max(1, m_styles.pageTextWidth(masterPage)));
        }
        // Formats start from the paragraph style; applyList may then change indents and add a
        // label.
        ParagraphFormat format = m_styles.paragraphFormat(style);
        const RunFormat run = m_styles.paragraphRun(style);
        applyList(style, run, format);
        m_paragraphs.push_back(std::move(format));
        pushRun(run);
    }

    // A list paragraph takes the list level's indents (unless it states its own) and, first in
    // its item, the level's label.
    void applyList(const std::string& paragraphStyle, const RunFormat& run, ParagraphFormat& format)
    {
        const auto list = m_lists.paragraph(m_styles, paragraphStyle);
        if (!list)
            return;
        const OdtListLevel& level = *list->level;
        // A paragraph style that states its own indents keeps them over the list level's.
        if (!m_styles.statesIndents(paragraphStyle)) {
            if (level.marginLeft)
                format.leftIndent = *level.marginLeft;
            if (level.textIndent)
                format.firstLineIndent = *level.textIndent;
        }
        if (!list->label)
            return;
        ListLabel label;
        label.suffix = level.followedBy;
        // The label starts from the paragraph's run and takes the level's own text properties over
        // it.
        label.format = run;
        level.text.applyTo(label.format);
        label.text = utf32Of(*list->label);
        label.tabStop = level.tabStop;
        format.label = std::move(label);
    }

    void enterCell(const XmlAttributes& attributes)
    {
        Cell& cell = m_cells.emplace_back();
        if (m_tables.empty())
            return;
        Table& table = m_tables.back();
        // Width sums the columns the span covers from the current column, cut at the columns
        // known: at column 1 of widths {2000, 3000, 4000}, a span of 2 gives 7000.
        const int span = std::clamp(
            integerOf(attributes.find(kTableNs, "number-columns-spanned"), 1), 1, kMaxColumns);
        const int repeat = std::clamp(
            integerOf(attributes.find(kTableNs, "number-columns-repeated"), 1), 1, kMaxColumns);
        int width = 0;
        const std::size_t end
            = std::min(table.column + static_cast<std::size_t>(span), table.columns.size());
        if (table.column < end)
            width
                = std::accumulate(table.columns.begin() + static_cast<std::ptrdiff_t>(table.column),
                    table.columns.begin() + static_cast<std::ptrdiff_t>(end), 0);
        // With no usable width (a cell past the declared columns, or widths of 0), the default
        // page text width is shared equally among the columns, or given whole when none are
        // declared.
        if (width <= 0)
            width = m_styles.pageTextWidth({})
                / static_cast<int>(std::max<std::size_t>(1, table.columns.size()));
        // Left and right padding come off the width; the builder then gets at least 1.
        if (const OdtStyle* style
            = m_styles.style(std::string(attributes.find(kTableNs, "style-name").value_or(""))))
            width -= style->paddingLeft.value_or(0) + style->paddingRight.value_or(0);
        // The covered cells that follow stand for the other columns a span takes.
        table.column += static_cast<std::size_t>(repeat);
        m_builder.enterCell(std::max(width, 1), false);
        cell.entered = true;
    }

    const RunFormat& currentRun() const
    {
        // A default RunFormat is the base outside any paragraph or span. It is static so that the
        // returned reference stays valid after the call.
        static const RunFormat kPlain;
        return m_runs.empty() ? kPlain : m_runs.back();
    }

    void pushRun(const RunFormat& format)
    {
        m_runs.push_back(format);
        sendRun();
    }

    void popRun()
    {
        if (!m_runs.empty())
            m_runs.pop_back();
        sendRun();
    }

    void sendRun()
    {
        if (m_runs.empty())
            return;
        // The builder hears a format only when the top differs from the last one sent, so closing
        // a span styled like its parent sends nothing.
        if (!m_sentRun || !(*m_sentRun == m_runs.back())) {
            m_builder.setRunFormat(m_runs.back());
            m_sentRun = m_runs.back();
        }
    }

    OdtStyleSheet& m_styles;
    XmlHandler& m_content;
    LayoutSink& m_builder;
    // Reads a flat document's office:settings section into the same style sheet.
    SettingsHandler m_settings{m_styles};

    std::size_t m_depth = 0;
    std::size_t m_styleSection = 0; // the depth of the open styles section, 0: none
    std::size_t m_settingsSection = 0;
    bool m_inText = false;
    bool m_pageSent = false;

    std::vector<ParagraphFormat> m_paragraphs; // open paragraphs (notes hold their own)
    std::vector<RunFormat> m_runs;
    // The last format sent; empty until the first is sent.
    std::optional<RunFormat> m_sentRun;
    OdtListCounters m_lists;
    std::vector<Table> m_tables;
    std::vector<Cell> m_cells;
};

void parseEntry(const ZipArchive& package, std::string_view name, XmlHandler& handler)
{
    // A part missing from the package is skipped, and the handler is never called.
    if (const auto index = package.find(name)) {
        ZipEntryReader entry = package.open(*index);
        parseXml(name, entry, handler);
    }
}

} // namespace

void readOpenDocumentLayout(const ZipArchive& package, LayoutSink& builder)
{
    // Settings and styles are parsed before content, so the style sheet has its settings and
    // shared styles when the body starts.
    checkOpenDocumentPackage(package);
    OdtStyleSheet styles;
    SettingsHandler settings(styles);
    parseEntry(package, "settings.xml", settings);
    OdtStylesPartHandler stylesPart(styles);
    parseEntry(package, "styles.xml", stylesPart);
    const auto content = package.find("content.xml");
    // Unlike settings.xml and styles.xml, content.xml must be present.
    if (!content)
        throwDamaged("the part content.xml is missing");
    const std::unique_ptr<XmlHandler> text = makeOpenDocumentContentHandler(builder);
    LayoutHandler handler(styles, *text, builder);
    ZipEntryReader entry = package.open(*content);
    parseXml("content.xml", entry, handler);
}

void readFlatOpenDocumentLayout(std::string_view bytes, LayoutSink& builder)
{
    // A flat document holds its settings and styles in the same XML, so LayoutHandler collects
    // them from their sections before the body.
    OdtStyleSheet styles;
    const std::unique_ptr<XmlHandler> text = makeOpenDocumentContentHandler(builder);
    LayoutHandler handler(styles, *text, builder);
    parseXml("the flat document", bytes, handler);
}

} // namespace lindenmoor
