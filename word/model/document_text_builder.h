#pragma once

#include "common/reading_budget.h"
#include "word/model/document_text.h"
#include "word/model/text_sink.h"
#include "word/shared/reader_limits.h"
#include "word/shared/text_parts.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lindenmoor {

// Builds the document text as Word returns it: the main text, paragraphs ended by CR (13),
// cells and rows by CR followed by 7, and always a final paragraph mark; then each footnote
// referred to, in the order of its reference, without its own leading mark and final
// paragraph mark, followed by one space.
//
// The parts asked for come in too. A text box's paragraphs go in front of the paragraph that
// holds its anchor. After the footnotes: every header and footer as the reader tells them,
// their paragraphs ended by CR; the endnotes as the footnotes; the comments in the order of
// their references, without their leading mark, each paragraph ended by CR. Parts not asked
// for are dropped whatever a reader tells. Link targets, when asked for, follow the link's
// text as " <target>". Tracked changes keep the text of the view asked for; in the marked
// view each paragraph's inserted and deleted stretches stand between "[+" and "+]" and
// between "[-" and "-]", a mark closed where its paragraph, cell or story ends. The text
// says where each part read beyond the main text stands in it, and who wrote each comment.
class DocumentTextBuilder final : public TextSink {
public:
    // What is read of an embedded object: its text; or, for one that is no document read
    // here (or cannot be read), words that say what it is ("Excel worksheet").
    struct EmbeddedContent {
        std::optional<DocumentText> text;
        std::string description;
    };
    // What reads embedded objects, within a budget of its own over the whole read.
    class EmbeddedReader {
    public:
        virtual ~EmbeddedReader() = default;
        // Whether another object is read, rather than only named.
        virtual bool takesMore() const = 0;
        virtual EmbeddedContent read(const EmbeddedObject& object) = 0;
    };

    // textLimit: the most bytes the text may have, and the notes held while it is read.
    explicit DocumentTextBuilder(
        TextParts parts = {}, std::size_t textLimit = limits::kMaxDocumentTextBytes) noexcept
        : m_parts(parts)
        , m_limit(textLimit)
    {
    }

    void text(std::string_view utf8) override;
    void expectText(std::size_t bytes) override;
    void paragraphEnd() override;
    void sectionEnd() override;
    void cellEnd() override;
    void rowEnd() override;
    void linkTarget(std::string_view target) override;
    ChangeView changeView() const override { return m_parts.changeView(); }
    void beginRevision(Revision revision) override;
    void endRevision(Revision revision) override;
    void footnoteReference(std::string_view id, bool numbered) override;
    void beginFootnote(std::string_view id) override;
    void endFootnote() override;

    bool wants(TextPart part) const override { return m_parts.has(part); }
    void beginTextBox() override;
    void endTextBox() override;
    void beginHeaderFooter(TextPart part, std::size_t section) override;
    void endHeaderFooter() override;
    void endnoteReference(std::string_view id) override;
    void commentReference(std::string_view id) override;
    void beginEndnote(std::string_view id) override;
    void endEndnote() override;
    void beginComment(std::string_view id) override;
    void endComment() override;
    // Embedded objects, when asked for, go in front of the paragraph that holds them, as text
    // boxes do: what reader makes of each, else a line naming its kind.
    void setEmbeddedReader(EmbeddedReader* reader) noexcept { m_embeddedReader = reader; }
    bool takesEmbeddedObject() const override
    {
        return m_parts.has(TextPart::Embedded) && m_embeddedReader && m_embeddedReader->takesMore();
    }
    void embeddedObject(const EmbeddedObject& object) override;
    void commentDetails(std::string_view author, std::string_view date) override;

    // The finished text, with where its table rows end; the builder is spent afterwards.
    // Throws Error past the text limit.
    DocumentText finishDocument();
    std::string finish() { return finishDocument().text; }

private:
    // Text being built, with where its table rows end and where its open paragraph starts.
    struct Story {
        std::string text;
        std::vector<std::size_t> rowEnds;
        std::size_t paragraphStart = 0;
        bool afterParagraphMark = false;
        char openChangeMark = 0; // '+' or '-' while a marked insertion or deletion is open
        CommentDetails details; // of a comment
    };
    enum class Holder { Footnote, Endnote, Comment, HeaderFooter, TextBox, Embedded, Dropped };
    struct OpenStory {
        Holder holder;
        std::string id;
        Story story;
        std::size_t section = 0; // of a header or footer
        bool footer = false;
    };
    struct HeaderFooter {
        std::size_t section;
        bool footer;
        Story story;
    };
    static constexpr std::size_t kNoteKinds = 3; // Footnote, Endnote, Comment

    Story& current() { return m_open.empty() ? m_main : m_open.back().story; }
    void append(std::string_view characters);
    bool inChangeView();
    bool revisedAway() const;
    void closeChangeMark();
    void requireWithinLimit(std::size_t size) const;
    bool countsReference(Holder reference) const;
    void open(Holder holder, std::string_view id = {});
    // The story last opened if it is held by holder; nullopt otherwise.
    std::optional<OpenStory> close(Holder holder);
    void closeNote(Holder holder);
    void appendStory(
        const Story& story, std::string_view body, std::size_t skipped, std::string_view ending);
    void beginStretch(std::vector<TextStretch>& stretches, TextStretch stretch);
    void insertBeforeParagraph(Story& inserted, TextOrigin origin);
    void replay(const DocumentText& document);

    TextParts m_parts;
    std::size_t m_limit;
    BudgetedBytes m_memory; // the room of every story's text, taken as it is made
    std::size_t m_size = 0; // the main text and every part read so far
    std::size_t m_storiesKept = 0;
    std::size_t m_insertions = 0; // revisions open around the text told now
    std::size_t m_deletions = 0;
    Story m_main;
    std::vector<OpenStory> m_open;
    std::array<std::vector<std::string>, kNoteKinds> m_references;
    std::array<std::unordered_map<std::string, Story>, kNoteKinds> m_notes;
    std::vector<HeaderFooter> m_headersFooters;
    std::vector<TextStretch> m_stretches; // of the main text: its text boxes
    EmbeddedReader* m_embeddedReader = nullptr;
};

} // namespace lindenmoor
