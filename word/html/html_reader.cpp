#include "word/html/html_reader.h"

#include "common/encoding.h"
#include "common/reading_budget.h"
#include "common/text.h"
#include "word/html/html_page_style.h"
#include "word/html/html_parse.h"
#include "word/model/layout_sink.h"
#include "word/model/list_counter.h"
#include "word/model/text_sink.h"
#include "word/shared/code_page.h"
#include "word/shared/lengths.h"
#include "word/shared/text_marks.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lindenmoor {

namespace {

// What an element is to the text.
enum class Element {
    Inline, // its text flows in the paragraph it is in
    Skipped, // no text: the head, scripts, styles
    Paragraph, // a paragraph of its own, even when empty
    Block, // ends the paragraph before it and the one inside it
    LineBreak,
    Preformatted, // a paragraph per line, spaces kept
    Table,
    Row,
    Cell,
};

struct NamedElement {
    std::string_view name;
    Element element;
};

constexpr NamedElement kElements[] = {
    {"head", Element::Skipped},
    {"title", Element::Skipped},
    {"script", Element::Skipped},
    {"style", Element::Skipped},
    {"template", Element::Skipped},
    {"select", Element::Skipped},
    {"datalist", Element::Skipped},
    {"iframe", Element::Skipped},
    {"xml", Element::Skipped}, // Word's data islands: properties, lists, fields
    {"o:p", Element::Skipped}, // Word's paragraph mark: what it holds is for browsers
    {"p", Element::Paragraph},
    {"h1", Element::Paragraph},
    {"h2", Element::Paragraph},
    {"h3", Element::Paragraph},
    {"h4", Element::Paragraph},
    {"h5", Element::Paragraph},
    {"h6", Element::Paragraph},
    {"li", Element::Paragraph},
    {"dt", Element::Paragraph},
    {"dd", Element::Paragraph},
    {"address", Element::Paragraph},
    {"caption", Element::Paragraph},
    {"figcaption", Element::Paragraph},
    {"legend", Element::Paragraph},
    {"summary", Element::Paragraph},
    {"pre", Element::Preformatted},
    {"listing", Element::Preformatted},
    {"xmp", Element::Preformatted},
    {"plaintext", Element::Preformatted},
    {"html", Element::Block},
    {"body", Element::Block},
    {"div", Element::Block},
    {"blockquote", Element::Block},
    {"section", Element::Block},
    {"article", Element::Block},
    {"header", Element::Block},
    {"footer", Element::Block},
    {"nav", Element::Block},
    {"aside", Element::Block},
    {"main", Element::Block},
    {"ul", Element::Block},
    {"ol", Element::Block},
    {"dl", Element::Block},
    {"menu", Element::Block},
    {"dir", Element::Block},
    {"form", Element::Block},
    {"fieldset", Element::Block},
    {"figure", Element::Block},
    {"details", Element::Block},
    {"center", Element::Block},
    {"hr", Element::Block},
    {"br", Element::LineBreak},
    {"table", Element::Table},
    {"tr", Element::Row},
};

Element elementOf(std::string_view name)
{
    if (name == "td" || name == "th")
        return Element::Cell;
    for (const NamedElement& entry : kElements)
        if (entry.name == name)
            return entry.element;
    return Element::Inline;
}

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Word's own markup for what a page shows only to readers other than Word, and what Word
// reads back as a note, a tab or a break.
enum class WordMarkup {
    None,
    Hidden, // no text: a list label Word makes itself, hidden text
    ListLabel, // the label Word made itself, when list labels are read
    Tabs, // a tab for each of count, standing for the spaces inside
    SpaceRun, // spaces kept as they are, non-breaking ones as plain spaces
    NoteReference, // a note's mark in the text, or a note's own mark inside it
    Note, // a footnote's or endnote's text
    PageBreak,
    ColumnBreak,
};

struct WordElement {
    WordMarkup markup = WordMarkup::None;
    bool endnote = false;
    std::string id; // of the note
    int count = 0;
};

WordElement marked(WordMarkup markup)
{
    WordElement element;
    element.markup = markup;
    return element;
}

WordElement wordElementOf(std::string_view name, const TagAttributes& attributes)
{
    if (attributes.value("style").empty())
        return {};
    if (attributes.style("display") == "none" || attributes.style("mso-hide") == "all"
        || attributes.style("mso-list") == "ignore")
        return marked(WordMarkup::Hidden);
    if (name == "span") {
        const std::string tabs = attributes.style("mso-tab-count");
        if (!tabs.empty())
            return {WordMarkup::Tabs, false, {}, std::clamp(std::atoi(tabs.c_str()), 1, 64)};
        if (attributes.style("mso-spacerun") == "yes")
            return marked(WordMarkup::SpaceRun);
    } else if (name == "a") {
        if (std::string id = attributes.style("mso-footnote-id"); !id.empty())
            return {WordMarkup::NoteReference, false, std::move(id)};
        if (std::string id = attributes.style("mso-endnote-id"); !id.empty())
            return {WordMarkup::NoteReference, true, std::move(id)};
    } else if (name == "div") {
        const std::string element = attributes.style("mso-element");
        if (element == "footnote" || element == "endnote")
            return {WordMarkup::Note, element == "endnote", asciiLowerCase(attributes.value("id"))};
        if (element == "comment-list" || element == "header" || element == "footer")
            return marked(WordMarkup::Hidden);
    } else if (name == "br") {
        if (attributes.style("page-break-before") == "always")
            return marked(WordMarkup::PageBreak);
        if (attributes.style("mso-column-break-before") == "always")
            return marked(WordMarkup::ColumnBreak);
    }
    return {};
}

// Turns the elements and text of a page, as the parser reports them, into the calls a word
// processor's import would make.
class HtmlText final : public HtmlHandler {
public:
    explicit HtmlText(TextSink& sink)
        : m_sink(sink)
        , m_readsLinkTargets(sink.wants(TextPart::LinkTargets))
        , m_readsListLabels(sink.wants(TextPart::ListLabels))
        , m_changeView(sink.changeView())
    {
    }

    void start(std::string_view name, const TagAttributes& attributes) override
    {
        Element element = elementOf(name);
        WordElement word = m_skipped ? WordElement() : wordElementOf(name, attributes);
        if (m_readsListLabels && word.markup == WordMarkup::Hidden && name == "span"
            && attributes.style("mso-list") == "ignore")
            word.markup = WordMarkup::ListLabel;
        // What Word writes in place of a label, tabs or a note's mark: only the markup counts.
        const bool replaced = word.markup == WordMarkup::Hidden || word.markup == WordMarkup::Tabs
            || word.markup == WordMarkup::NoteReference;
        const bool noteLeftOut = word.markup == WordMarkup::Note
            && (!m_notes.empty() || (word.endnote && !m_sink.wants(TextPart::Endnotes)));
        // What <del> holds is a tracked deletion: the final text has none of it.
        const bool deleted = name == "del" && m_changeView == ChangeView::Final;
        if (replaced || noteLeftOut || deleted)
            element = Element::Skipped;
        else if (word.markup == WordMarkup::PageBreak || word.markup == WordMarkup::ColumnBreak)
            element = Element::Inline; // the break, not a line break
        m_open.push_back(Open{element, m_paragraphsEnded,
            element == Element::Skipped ? WordMarkup::None : word.markup});

        if (element == Element::Skipped) {
            if (replaced && !m_skipped)
                startWordMarkup(word);
            ++m_skipped;
            return;
        }
        if (m_skipped)
            return;
        if (word.markup != WordMarkup::None)
            startWordMarkup(word);
        Open& open = m_open.back();
        switch (element) {
        case Element::Inline:
        case Element::Skipped:
            break;
        case Element::Paragraph:
        case Element::Block:
            endParagraph(false);
            open.paragraphsEnded = m_paragraphsEnded;
            break;
        case Element::Preformatted:
            endParagraph(false);
            open.paragraphsEnded = m_paragraphsEnded;
            ++m_preformatted;
            m_lineFeedDropped = false;
            break;
        case Element::LineBreak:
            write(marks::text(marks::kLineBreak));
            break;
        case Element::Table:
            endParagraph(false);
            m_tables.emplace_back();
            break;
        case Element::Row:
            if (m_tables.empty())
                break;
            endRow();
            m_tables.back().rowOpen = true;
            break;
        case Element::Cell:
            if (m_tables.empty())
                break;
            endCell();
            m_tables.back().rowOpen = true;
            m_tables.back().cellOpen = true;
            break;
        }
        if (m_readsListLabels)
            startList(name, attributes);
        if (m_changeView != ChangeView::Final && (name == "ins" || name == "del"))
            startRevision(name == "ins" ? Revision::Insertion : Revision::Deletion);
        // Shown links only, as their ends are told only outside what is skipped.
        if (m_readsLinkTargets && name == "a" && word.markup == WordMarkup::None)
            if (const std::string_view target = attributes.value("href"); !target.empty()) {
                m_open.back().link = true;
                m_linkTargets.emplace_back(target);
            }
    }

    void end(std::string_view) override
    {
        if (m_open.empty())
            return;
        const Open open = m_open.back();
        m_open.pop_back();
        if (open.element == Element::Skipped) {
            --m_skipped;
            return;
        }
        if (m_skipped)
            return;
        if (open.word == WordMarkup::SpaceRun)
            --m_spaceRuns;
        if (open.word == WordMarkup::ListLabel)
            endListLabel();
        if (m_readsListLabels && (open.list || open.listItem))
            endList(open);
        if (open.word == WordMarkup::Note) {
            endParagraph(false);
            if (m_notes.back())
                m_sink.endEndnote();
            else
                m_sink.endFootnote();
            m_notes.pop_back();
            return;
        }
        if (open.link && !m_linkTargets.empty()) {
            flush();
            m_sink.linkTarget(m_linkTargets.back());
            m_linkTargets.pop_back();
        }
        if (open.inserted || open.deleted)
            endRevision(open.inserted ? Revision::Insertion : Revision::Deletion);
        switch (open.element) {
        case Element::Inline:
        case Element::Skipped:
        case Element::LineBreak:
            break;
        case Element::Paragraph:
            endParagraph(m_paragraphsEnded == open.paragraphsEnded);
            break;
        case Element::Preformatted:
            endParagraph(m_paragraphsEnded == open.paragraphsEnded);
            --m_preformatted;
            break;
        case Element::Block:
            endParagraph(false);
            break;
        case Element::Table:
            if (!m_tables.empty()) {
                endRow();
                m_tables.pop_back();
                ++m_paragraphsEnded;
            }
            break;
        case Element::Row:
            endRow();
            break;
        case Element::Cell:
            endCell();
            break;
        }
    }

    void characters(std::string_view text) override
    {
        if (m_skipped)
            return;
        std::string spaces;
        if (m_spaceRuns) { // Word writes runs of spaces as non-breaking ones and one space
            spaces = text;
            for (std::size_t at = spaces.find("\xC2\xA0"); at != std::string::npos;
                 at = spaces.find("\xC2\xA0", at))
                spaces.replace(at, 2, " ");
            text = spaces;
        }
        for (const char c : text) {
            if (m_preformatted) {
                // The line feed right after the start tag belongs to the markup.
                const bool first = !m_lineFeedDropped;
                m_lineFeedDropped = true;
                if (c == '\n') {
                    if (!first)
                        endParagraph(true);
                } else if (c == '\t' || c == ' ') {
                    writeByte(c);
                } else if (static_cast<unsigned char>(c) >= 0x20) {
                    writeByte(c);
                }
            } else if (m_spaceRuns && c == ' ') {
                writeByte(' ');
            } else if (isHtmlSpace(c)) {
                m_spacePending = m_hasContent;
            } else if (static_cast<unsigned char>(c) >= 0x20) {
                writeByte(c);
            }
        }
    }

    void finish()
    {
        while (!m_tables.empty()) {
            endRow();
            m_tables.pop_back();
        }
        endParagraph(false);
        for (; !m_notes.empty(); m_notes.pop_back())
            if (m_notes.back())
                m_sink.endEndnote();
            else
                m_sink.endFootnote();
    }

private:
    struct Open {
        Element element;
        std::size_t paragraphsEnded; // when it started
        WordMarkup word;
        // Flags only, so that a page nested a million deep holds no more than it did.
        bool link = false; // an <a> whose target m_linkTargets holds, when they are read
        bool list = false; // an <ol> or <ul>, when list labels are read
        bool listItem = false;
        bool inserted = false; // an <ins> or a <del>, when the view of changes is not Final
        bool deleted = false;
    };

    // What <ins> and <del> hold is a tracked change's text; a paragraph ended inside one is
    // a mark it made.
    void startRevision(Revision revision)
    {
        // A space between words goes with the text before the change.
        writePendingSpace();
        flush();
        (revision == Revision::Insertion ? m_open.back().inserted : m_open.back().deleted) = true;
        ++(revision == Revision::Insertion ? m_insertions : m_deletions);
        m_sink.beginRevision(revision);
    }

    void endRevision(Revision revision)
    {
        writePendingSpace();
        flush();
        --(revision == Revision::Insertion ? m_insertions : m_deletions);
        m_sink.endRevision(revision);
    }

    // A list of the page: its kind and the number of its next item.
    struct List {
        bool ordered;
        CounterStyle style;
        int next;
    };

    void startList(std::string_view name, const TagAttributes& attributes)
    {
        Open& open = m_open.back();
        if (name == "ol" || name == "ul") {
            const std::string_view type = attributes.value("type");
            const CounterStyle style = type == "a" ? CounterStyle::LowerLetter
                : type == "A"                      ? CounterStyle::UpperLetter
                : type == "i"                      ? CounterStyle::LowerRoman
                : type == "I"                      ? CounterStyle::UpperRoman
                                                   : CounterStyle::Decimal;
            const int start = std::atoi(std::string(attributes.value("start")).c_str());
            m_lists.push_back({name == "ol", style, start > 0 ? start : 1});
            open.list = true;
        } else if (name == "li" && !m_lists.empty()) {
            List& list = m_lists.back();
            if (const int value = std::atoi(std::string(attributes.value("value")).c_str());
                value > 0)
                list.next = value;
            std::string label = list.ordered ? formatCounter(list.next++, list.style) + "."
                                             : std::string("\u2022");
            write(label.append(marks::text(marks::kTab)));
            open.listItem = true;
        }
    }

    void endList(const Open& open)
    {
        if (open.list && !m_lists.empty())
            m_lists.pop_back();
    }

    // The label Word wrote stands before the paragraph's text with one tab, in place of the
    // spaces that followed it.
    void endListLabel()
    {
        m_spacePending = false;
        constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
        while (!m_text.empty()) {
            if (m_text.back() == ' ' || m_text.back() == '\t')
                m_text.pop_back();
            else if (m_text.ends_with(kNoBreakSpace))
                m_text.resize(m_text.size() - kNoBreakSpace.size());
            else
                break;
        }
        write(marks::text(marks::kTab));
    }

    void startWordMarkup(const WordElement& word)
    {
        switch (word.markup) {
        case WordMarkup::None:
        case WordMarkup::Hidden:
        case WordMarkup::ListLabel:
            break;
        case WordMarkup::Tabs:
            write(std::string(static_cast<std::size_t>(word.count), '\t'));
            break;
        case WordMarkup::SpaceRun:
            ++m_spaceRuns;
            break;
        case WordMarkup::NoteReference:
            if (!m_notes.empty()) { // the note's own mark
                write(marks::text(marks::kNoteReference));
            } else if (word.endnote) {
                write(marks::text(marks::kNoteReference));
                flush();
                m_sink.endnoteReference(word.id);
            } else {
                writePendingSpace();
                flush();
                m_sink.footnoteReference(word.id, true);
                m_hasContent = true;
            }
            break;
        case WordMarkup::Note:
            endParagraph(false);
            m_notes.push_back(word.endnote);
            if (word.endnote)
                m_sink.beginEndnote(word.id);
            else
                m_sink.beginFootnote(word.id);
            break;
        case WordMarkup::PageBreak:
            write(marks::text(marks::kPageBreak));
            break;
        case WordMarkup::ColumnBreak:
            write(marks::text(marks::kColumnBreak));
            break;
        }
    }

    void writePendingSpace()
    {
        if (m_spacePending) {
            m_text.push_back(' ');
            m_spacePending = false;
        }
    }
    struct Table {
        bool rowOpen = false;
        bool cellOpen = false;
    };

    void writeByte(char c)
    {
        writePendingSpace();
        m_text.push_back(c);
        m_hasContent = true;
        if (m_text.size() >= 1 << 16)
            flush();
    }

    void write(std::string_view characters)
    {
        for (const char c : characters)
            writeByte(c);
    }

    void flush()
    {
        if (!m_text.empty())
            m_sink.text(m_text);
        m_text.clear();
    }

    // Ends the paragraph being written: when it holds anything, or always.
    void endParagraph(bool always)
    {
        if (m_hasContent || always) {
            flush();
            if (showsRevisedMark(m_changeView, m_insertions != 0, m_deletions != 0))
                m_sink.paragraphEnd();
            ++m_paragraphsEnded;
        }
        m_hasContent = false;
        m_spacePending = false;
    }

    void endCell()
    {
        if (m_tables.empty() || !m_tables.back().cellOpen)
            return;
        flush();
        m_sink.cellEnd(); // ends the cell's last paragraph too
        m_tables.back().cellOpen = false;
        m_hasContent = false;
        m_spacePending = false;
        ++m_paragraphsEnded;
    }

    void endRow()
    {
        endCell();
        if (m_tables.empty() || !m_tables.back().rowOpen)
            return;
        endParagraph(false);
        m_sink.rowEnd();
        m_tables.back().rowOpen = false;
        ++m_paragraphsEnded;
    }

    TextSink& m_sink;
    const bool m_readsLinkTargets;
    const bool m_readsListLabels;
    std::vector<List> m_lists; // open, innermost last
    std::vector<std::string> m_linkTargets; // of the links open, innermost last
    const ChangeView m_changeView;
    std::size_t m_insertions = 0; // <ins> and <del> open, when the view is not Final
    std::size_t m_deletions = 0;
    std::vector<Open> m_open;
    std::vector<Table> m_tables;
    int m_skipped = 0; // skipped elements open
    int m_preformatted = 0;
    int m_spaceRuns = 0;
    std::vector<bool> m_notes; // the notes open, innermost last: whether each is an endnote
    bool m_lineFeedDropped = false;
    std::string m_text;
    bool m_hasContent = false; // the paragraph being written shows something
    bool m_spacePending = false; // white space waits to show as one space
    std::size_t m_paragraphsEnded = 0;
};

} // namespace

void readHtml(std::string_view bytes, std::string_view charset, TextSink& sink)
{
    const std::string page = htmlPageOf(bytes, charset, sink.wants(TextPart::ListLabels));
    HtmlText text(sink);
    parseHtmlPage(page, text);
    text.finish();
}

void readHtmlLayout(std::string_view bytes, std::string_view charset, LayoutSink& sink)
{
    const std::string page = htmlPageOf(bytes, charset);
    const HtmlPageStyle style = pageStyleOf(page);
    sink.setSectionWidth(style.textWidth);
    sink.setRunFormat(style.normal);
    HtmlText text(sink);
    parseHtmlPage(page, text);
    text.finish();
}

} // namespace lindenmoor
