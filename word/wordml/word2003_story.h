#pragma once

#include "common/reading_budget.h"
#include "word/model/open_links.h"
#include "word/shared/inline_object.h"
#include "word/shared/text_parts.h"
#include "word/shared/xml_parser.h"
#include "word/shared/xml_walk.h"
#include "word/wordml/word2003_style_sheet.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {
class TextSink;
}

namespace lindenmoor::wordml {

// Walks a Word 2003 XML document (w:wordDocument) and tells the sink what the reader of the
// final document sees: field results without their codes, no hidden text, no deleted
// revisions, no pictures or list labels. Its footnotes are told where their marks stand, as
// the document holds them; its text boxes, endnotes, comments, headers and footers only when
// the sink wants them. The style sheet is read from the sections before the body, where Word writes
// them.
class Story final : public XmlHandler {
public:
    explicit Story(TextSink& sink);

    void startElement(const XmlName& name, const XmlAttributes& attributes) override;
    void endElement(const XmlName& name) override;
    void characters(std::string_view text) override;

    const StyleSheet& styles() const noexcept { return m_styles; }

    enum class Tag : unsigned char;

private:
    struct Paragraph {
        std::string styleId;
        std::optional<bool> markHiddenDirectly;
        bool markDeleted = false;
        bool markInserted = false;
        bool endsSection = false;
        bool runsHiddenByStyle = false;
        bool markHidden = false;
        std::string listLabel; // as Word showed it, when list labels are read
    };
    struct Run {
        std::optional<bool> hiddenDirectly;
        std::string styleId;
        bool hidden = false;
    };
    // A story inside the one being read (a note, a comment, a text box, a header or footer),
    // with what it puts aside of the run that holds it until it ends.
    enum class Inner : unsigned char { Footnote, Endnote, Comment, TextBox, HeaderFooter };
    struct InnerStory {
        Inner kind;
        std::size_t depth;
        Run run;
        bool inRun;
        FieldNesting fields;
    };

    Tag classify(const XmlName& name) const;
    Tag parent() const;
    Tag grandparent() const;
    void skipFrom(std::size_t depth) { m_skip.from(depth); }
    void startInBody(Tag tag, const XmlAttributes& attributes, std::size_t depth);
    void endInBody(Tag tag);

    void startParagraph();
    void resolveParagraph();
    void endParagraph();
    void startRun();
    void resolveRun();
    void annotation(const XmlAttributes& attributes, std::size_t depth);
    void startNote(Tag tag, const XmlAttributes& attributes, std::size_t depth);
    void startComment(const XmlAttributes& attributes, std::size_t depth);
    void startHeaderFooter(Tag tag, std::size_t depth);
    void openInner(Inner kind, std::size_t depth);
    void closeInner();
    std::string nextNoteId();
    bool insideNoteOrComment() const;
    void fieldCharacter(std::string_view type);
    void runCharacter(std::string_view character);
    void flushText();

    bool inVisibleBlock() const { return m_inBody && !m_fields.inCode(); }
    bool inVisibleRun() const { return inVisibleBlock() && !(m_inRun && m_run.hidden); }

    TextSink& m_sink;
    const bool m_readsTextBoxes;
    const bool m_measuresObjects;
    std::optional<InlineObject> m_object; // being read, when the sink takes their room
    const bool m_readsEndnotes;
    const bool m_readsComments;
    const bool m_readsHeadersFooters;
    const bool m_readsLinkTargets;
    const bool m_readsListLabels;
    const ChangeView m_changeView;
    struct OpenRevision {
        std::size_t depth;
        Revision revision;
    };
    std::vector<OpenRevision> m_revisions; // told to the sink, by the annotations' depths
    OpenLinks m_links;

    StyleSheet m_styles;
    std::size_t m_styleSection = 0; // the depth of the section being read, 0 outside

    ElementPath<Tag> m_path;
    std::vector<bool> m_preserveSpace; // xml:space in force, by depth
    SubtreeSkip m_skip;
    bool m_inBody = false;

    std::vector<Paragraph> m_paragraphs;
    Run m_run;
    bool m_inRun = false;
    FieldNesting m_fields;
    std::vector<InnerStory> m_inner;
    std::size_t m_notes = 0; // notes and comments told
    std::size_t m_sections = 0; // whose properties have been seen

    std::string m_text;
    BudgetedBytes m_textMemory;
    bool m_inText = false;
    bool m_inFieldCode = false; // in a w:instrText
    bool m_textPreservesSpace = false;
};

} // namespace lindenmoor::wordml
