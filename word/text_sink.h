#pragma once

#include <string_view>

namespace lindenmoor {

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

    // The end of a paragraph, or of a paragraph that also ends its section.
    virtual void paragraphEnd() { }
    virtual void sectionEnd() { }

    // The end of a table cell (after its last paragraph) and of a table row.
    virtual void cellEnd() { }
    virtual void rowEnd() { }

    // The main text refers to footnote id here; numbered references show the mark (2).
    virtual void footnoteReference(std::string_view /*id*/, bool /*numbered*/) { }

    // A footnote's own text, between these two calls.
    virtual void beginFootnote(std::string_view /*id*/) { }
    virtual void endFootnote() { }
};

} // namespace lindenmoor
