#pragma once

#include "common/reading_budget.h"
#include "word/docx/docx_list_counters.h"
#include "word/docx/markup_compatibility.h"
#include "word/model/open_links.h"
#include "word/shared/inline_object.h"
#include "word/shared/text_parts.h"
#include "word/shared/xml_parser.h"
#include "word/shared/xml_walk.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lindenmoor {

class DocxStyleSheet;
class ImportedContent;
class TextSink;

// Walks one story part of a WordprocessingML package (the main document, its footnotes,
// endnotes or comments, a header or a footer) and tells the sink what the reader of the final
// document sees: field results without their codes, no hidden text, tracked changes in the
// sink's view (deleted text left out by default), no pictures, and text boxes, list labels
// and link targets only when the sink wants them.
class DocxStory final : public XmlHandler {
public:
    enum class Part { MainDocument, Footnotes, Endnotes, Comments, HeaderFooter };

    // A header or footer a section refers to: "default", "first" or "even", and its part's
    // relationship id.
    struct SectionPartReference {
        std::size_t section; // from 0, in document order
        bool header;
        std::string type;
        std::string relationshipId;
    };

    // Content the part imports from other parts is read where it stands, through imports.
    DocxStory(
        Part part, const DocxStyleSheet& styles, TextSink& sink, const ImportedContent& imports);

    void startElement(const XmlName& name, const XmlAttributes& attributes) override;
    void endElement(const XmlName& name) override;
    void characters(std::string_view text) override;

    // The main document's sections' header and footer references, in document order; read
    // only when the sink wants headers or footers.
    const std::vector<SectionPartReference>& sectionParts() const noexcept
    {
        return m_sectionParts;
    }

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
        std::optional<int> numberingId; // w:numPr, when list labels are read
        std::optional<int> numberingLevel;
    };
    struct Run {
        std::optional<bool> hiddenDirectly;
        std::string styleId;
        bool hidden = false;
    };

    Tag classify(const XmlName& name) const;
    Tag ancestor(std::size_t levels) const;
    Tag parent() const { return ancestor(1); }
    Tag grandparent() const { return ancestor(2); }
    void skipFrom(std::size_t depth) { m_skip.from(depth); }

    void startParagraph();
    void resolveParagraph();
    void endParagraph();
    void revision(Tag tag);
    void startRun();
    void resolveRun();
    void startNote(Tag tag, const XmlAttributes& attributes, std::string_view ns);
    void endNote(Tag tag);
    void startTextBox();
    void endTextBox();
    void noteOrCommentReference(Tag tag, const XmlAttributes& attributes, std::string_view ns);
    void fieldCharacter(std::string_view type);
    std::string hyperlinkTarget(const XmlAttributes& attributes, std::string_view ns) const;
    void embeddedObject(const XmlAttributes& attributes, std::string_view progId);
    void listLabel(const Paragraph& paragraph, const std::string& style);
    void runCharacter(std::string_view character);
    void footnoteReference(const XmlAttributes& attributes, std::string_view ns);
    void flushText();

    bool inVisibleBlock() const { return m_inStory && !m_fields.inCode(); }
    bool inVisibleRun() const { return inVisibleBlock() && !(m_inRun && m_run.hidden); }

    Part m_part;
    const DocxStyleSheet& m_styles;
    TextSink& m_sink;
    const ImportedContent& m_imports;

    ElementPath<Tag> m_path;
    SubtreeSkip m_skip;
    bool m_inStory = false;

    std::vector<Paragraph> m_paragraphs;
    Run m_run;
    bool m_inRun = false;

    FieldNesting m_fields;
    AlternateContentChoices m_choices;

    std::string m_text;
    BudgetedBytes m_textMemory;
    bool m_inText = false;
    bool m_inFieldCode = false; // in a w:instrText
    bool m_preserveSpace = false;

    // What a text box's own runs and fields put aside until the box ends.
    struct AroundTextBox {
        Run run;
        bool inRun;
        FieldNesting fields;
    };
    std::vector<AroundTextBox> m_aroundTextBoxes;
    std::optional<InlineObject> m_object; // being read, when the sink takes their room
    bool m_readsTextBoxes;
    bool m_readsLinkTargets;
    ChangeView m_changeView;
    bool m_readsEmbedded;
    OpenLinks m_links;
    std::unique_ptr<DocxListCounters> m_listCounters; // when list labels are read
    bool m_joinsNext = false; // the last paragraph's mark was hidden or deleted
    bool m_measuresObjects;
    bool m_readsSectionParts;
    std::vector<SectionPartReference> m_sectionParts;
    std::size_t m_sections = 0;
};

} // namespace lindenmoor
