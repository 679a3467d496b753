#pragma once

#include "word/shared/text_parts.h"

#include <cstddef>
#include <string_view>

namespace lindenmoor {

// A document or object embedded in the one being read, as its reader finds it: its bytes (a
// package, a compound file, an OpenDocument object's content, RTF...), what kind of object
// its container says it is (an OLE ProgID such as "Word.Document.12", or a media type), and
// its name there.
struct EmbeddedObject {
    std::string_view bytes;
    std::string_view kind;
    std::string_view name;
};

// What a reader tells as it walks a document, in reading order. Readers never assemble text
// themselves; a builder turns these calls into the one agreed form. Every call has an empty
// default so a sink takes only what it needs.
class TextSink {
public:
    virtual ~TextSink() = default;

    // Characters of the document as Word returns them, UTF-8: letters, and the marks Word
    // keeps in its text (9 tab, 11 line break, 12 page break, 14 column break, 30 and 31
    // hyphens, 2 note reference, 5 comment mark).
    virtual void text(std::string_view /*utf8*/) { }

    // About how many bytes of text the part about to be read may give: a hint, so that room
    // is made once rather than as the text grows.
    virtual void expectText(std::size_t /*bytes*/) { }

    // The end of a paragraph, or of a paragraph that also ends its section.
    virtual void paragraphEnd() { }
    virtual void sectionEnd() { }

    // Where a hyperlink whose shown text ends here leads: an address, "#" and a place in the
    // document, or both. Readers tell it only when the sink wants LinkTargets.
    virtual void linkTarget(std::string_view /*target*/) { }

    // The view of tracked changes the sink takes. In any view but Final, readers tell the text
    // of each insertion and deletion (deleted text too) between these two calls, and the sink
    // keeps what its view shows; a paragraph mark that a change made is told only where
    // showsRevisedMark says it ends its paragraph. In Final, readers tell what they always have.
    virtual ChangeView changeView() const { return ChangeView::Final; }
    virtual void beginRevision(Revision /*revision*/) { }
    virtual void endRevision(Revision /*revision*/) { }

    // The end of a table cell (after its last paragraph) and of a table row.
    virtual void cellEnd() { }
    virtual void rowEnd() { }

    // Whether the sink takes the room of inline pictures and objects: readers then tell each
    // one shown with its width, where it stands in the text, in twips.
    virtual bool measuresObjects() const { return false; }
    virtual void inlineObject(int /*twips*/) { }

    // The main text refers to footnote id here; numbered references show the mark (2).
    virtual void footnoteReference(std::string_view /*id*/, bool /*numbered*/) { }

    // A footnote's own text, between these two calls.
    virtual void beginFootnote(std::string_view /*id*/) { }
    virtual void endFootnote() { }

    // Whether the sink takes a part beyond the main text and footnotes. Readers read and tell
    // a part only when asked for it; the calls below are for those parts alone.
    virtual bool wants(TextPart /*part*/) const { return false; }

    // A text box (or a shape's text) whose anchor stands here: its paragraphs, between these
    // two calls, as the reader meets the box.
    virtual void beginTextBox() { }
    virtual void endTextBox() { }

    // A header or a footer of section (from 0), between these calls. Readers may tell them in
    // any order; the text has each section's headers, then its footers, in the order told.
    virtual void beginHeaderFooter(TextPart /*Headers or Footers*/, std::size_t /*section*/) { }
    virtual void endHeaderFooter() { }

    // The main text refers to endnote or comment id here; the reader has told its mark.
    virtual void endnoteReference(std::string_view /*id*/) { }
    virtual void commentReference(std::string_view /*id*/) { }

    // An endnote's or a comment's own text, between these calls.
    virtual void beginEndnote(std::string_view /*id*/) { }
    virtual void endEndnote() { }
    virtual void beginComment(std::string_view /*id*/) { }
    virtual void endComment() { }
    // A document or object embedded where this stands; told only when the sink wants
    // Embedded, and with its bytes only when the sink takes another (else it is named only).
    virtual bool takesEmbeddedObject() const { return false; }
    virtual void embeddedObject(const EmbeddedObject& /*object*/) { }

    // Who wrote the comment being read and when (ISO 8601), told between those two calls.
    virtual void commentDetails(std::string_view /*author*/, std::string_view /*date*/) { }
};

} // namespace lindenmoor
