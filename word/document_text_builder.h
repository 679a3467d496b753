#pragma once

#include "word/document_text.h"
#include "word/reader_limits.h"
#include "word/text_sink.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace lindenmoor {

// Builds the document text as Word returns it: the main text, paragraphs ended by CR (13),
// cells and rows by CR followed by 7, and always a final paragraph mark; then each footnote
// referred to, in the order of its reference, without its own leading mark and final
// paragraph mark, followed by one space.
class DocumentTextBuilder final : public TextSink {
public:
    // textLimit: the most bytes the text may have, and the notes held while it is read.
    explicit DocumentTextBuilder(std::size_t textLimit = limits::kMaxDocumentTextBytes) noexcept
        : m_limit(textLimit)
    {
    }

    void text(std::string_view utf8) override;
    void paragraphEnd() override;
    void sectionEnd() override;
    void cellEnd() override;
    void rowEnd() override;
    void footnoteReference(std::string_view id, bool numbered) override;
    void beginFootnote(std::string_view id) override;
    void endFootnote() override;

    // The finished text, with where its table rows end; the builder is spent afterwards.
    // Throws Error past the text limit.
    DocumentText finishDocument();
    std::string finish() { return finishDocument().text; }

private:
    void append(std::string_view characters);
    void requireWithinLimit(std::size_t size) const;

    // A footnote's text and where its table rows end in it.
    struct Note {
        std::string text;
        std::vector<std::size_t> rowEnds;
    };

    std::string m_main;
    std::vector<std::size_t> m_rowEnds;
    Note m_note;
    std::string m_noteId;
    bool m_inNote = false;
    bool m_afterParagraphMark = false;
    bool m_afterParagraphMarkBeforeNote = false;
    std::size_t m_limit;
    std::size_t m_size = 0; // the main text and every note read so far
    std::vector<std::string> m_references;
    std::unordered_map<std::string, Note> m_notes;
};

} // namespace lindenmoor
