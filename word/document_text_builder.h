#pragma once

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

    // The finished text; the builder is spent afterwards. Throws Error past the text limit.
    std::string finish();

private:
    void append(std::string_view characters);
    void requireWithinLimit(std::size_t size) const;

    std::string m_main;
    std::string m_note;
    std::string m_noteId;
    bool m_inNote = false;
    bool m_afterParagraphMark = false;
    std::size_t m_limit;
    std::size_t m_size = 0; // the main text and every note read so far
    std::vector<std::string> m_references;
    std::unordered_map<std::string, std::string> m_notes;
};

} // namespace lindenmoor
