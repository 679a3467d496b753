/*
 * Collects a reader's sink calls into text laid out the way Word gives it. append routes
 * characters into the main text, or into the current note between beginFootnote and endFootnote,
 * and counts every byte against one limit. Paragraph, cell and row marks are appended as they
 * arrive, and m_afterParagraphMark decides whether a cell end needs a paragraph mark of its own
 * first. Notes are kept by id and enter the text only in finishDocument, which appends each
 * referenced note in reference order and shifts its row ends to match.
 */
#include "word/document_text_builder.h"

#include "common/error.h"
#include "word/reader_limits.h"
#include "word/text_marks.h"

namespace lindenmoor {

void DocumentTextBuilder::requireWithinLimit(std::size_t size) const
{
    // A limit of 1 MiB or more is given in whole MiB, rounded down: 3,500,000 bytes reads "3 MiB".
    if (size > m_limit)
        throw Error("The document's text is larger than the limit of "
            + (m_limit >= (1u << 20) ? std::to_string(m_limit >> 20) + " MiB"
                                     : std::to_string(m_limit) + " bytes"));
}

void DocumentTextBuilder::append(std::string_view characters)
{
    // The count grows before the text does, so nothing past the limit is stored, and it includes
    // note text that may never be referenced.
    m_size += characters.size();
    requireWithinLimit(m_size);
    (m_inNote ? m_note.text : m_main).append(characters);
}

void DocumentTextBuilder::text(std::string_view utf8)
{
    // Empty text leaves the after-mark flag alone, so an empty run after a paragraph mark does not
    // make the next cell end add a second 13.
    if (utf8.empty())
        return;
    append(utf8);
    m_afterParagraphMark = false;
}

void DocumentTextBuilder::paragraphEnd()
{
    append(marks::text(marks::kParagraphEnd));
    m_afterParagraphMark = true;
}

void DocumentTextBuilder::sectionEnd()
{
    append(marks::text(marks::kPageBreak));
    m_afterParagraphMark = false;
}

// A cell's last paragraph mark becomes the cell mark: 13 then 7.
void DocumentTextBuilder::cellEnd()
{
    // For example, text "a", paragraphEnd, then cellEnd gives "a", 13, 7 rather than "a", 13, 13,
    // 7.
    if (!m_afterParagraphMark)
        append(marks::text(marks::kParagraphEnd));
    append(marks::text(marks::kCellEnd));
    m_afterParagraphMark = false;
}

void DocumentTextBuilder::rowEnd()
{
    // The offset is taken before the marks, so it points at the row's 13; inside a note it is
    // relative to the note's own text.
    if (m_inNote)
        m_note.rowEnds.push_back(m_note.text.size());
    else
        m_rowEnds.push_back(m_main.size());
    append(marks::text(marks::kParagraphEnd));
    append(marks::text(marks::kCellEnd));
    m_afterParagraphMark = false;
}

void DocumentTextBuilder::footnoteReference(std::string_view id, bool numbered)
{
    // A reference inside a note is ignored: it is neither recorded nor marked.
    if (m_inNote)
        return;
    m_references.emplace_back(id);
    // An unnumbered reference still places its note in the text, but it adds no mark.
    if (numbered)
        text(marks::text(marks::kNoteReference));
}

void DocumentTextBuilder::beginFootnote(std::string_view id)
{
    // The limit counts distinct ids already stored, so a note whose id repeats replaces the
    // earlier one and does not add to the count.
    if (m_notes.size() >= limits::kMaxFootnotes)
        throw Error("The document holds more than the limit of "
            + std::to_string(limits::kMaxFootnotes) + " footnotes");
    m_inNote = true;
    m_noteId.assign(id);
    m_note = {};
    // The flag is saved and cleared so the note's own cells start fresh, and the main text's state
    // comes back in endFootnote.
    m_afterParagraphMarkBeforeNote = m_afterParagraphMark;
    m_afterParagraphMark = false;
}

void DocumentTextBuilder::endFootnote()
{
    // An end with no open note is ignored.
    if (!m_inNote)
        return;
    m_inNote = false;
    m_notes[m_noteId] = std::move(m_note);
    m_note = {};
    // A note may come in the middle of the main text (from imported content).
    m_afterParagraphMark = m_afterParagraphMarkBeforeNote;
}

DocumentText DocumentTextBuilder::finishDocument()
{
    // The text always ends with a paragraph mark; empty main text becomes a single 13.
    if (m_main.empty() || m_main.back() != marks::kParagraphEnd)
        m_main.push_back(marks::kParagraphEnd);
    // The notes were counted as they were read; the text counts each as often as it is used.
    std::size_t size = m_main.size();
    for (const std::string& id : m_references) {
        const auto note = m_notes.find(id);
        if (note == m_notes.end())
            continue;
        std::string_view body = note->second.text;
        std::size_t skipped = 0;
        // A note made of its reference mark, "Text" and 13 is appended as "Text" and a space;
        // skipped shifts its row ends back by the dropped leading mark.
        if (!body.empty() && body.front() == marks::kNoteReference) {
            body.remove_prefix(1);
            skipped = 1;
        }
        if (!body.empty() && body.back() == marks::kParagraphEnd)
            body.remove_suffix(1);
        // The added 1 is the space appended after each note.
        size += body.size() + 1;
        requireWithinLimit(size);
        // For example, a note row end at 5 with skipped 1 lands at m_main.size() + 4, and row ends
        // that fall in the trimmed final mark are dropped.
        for (const std::size_t rowEnd : note->second.rowEnds)
            if (rowEnd >= skipped && rowEnd - skipped < body.size())
                m_rowEnds.push_back(m_main.size() + rowEnd - skipped);
        m_main.append(body).push_back(' ');
    }
    // The text and row ends are moved out, which leaves the builder spent.
    return {std::move(m_main), std::move(m_rowEnds)};
}

} // namespace lindenmoor
