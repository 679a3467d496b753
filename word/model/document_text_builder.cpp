/*
 * Turns the reader's stream of calls into one text, with each call going to the innermost open
 * story (a note, comment, header or footer, text box or embedded object) or else the main text, as
 * current() picks. Notes and comments are kept by id when closed. finishDocument joins them and
 * the headers and footers after the main text, in the order of the references counted while
 * reading. Text boxes and embedded objects are spliced into their holder as they close. Revision
 * counters decide, on each call, whether text is told and, in the marked view, which change mark
 * is open. Every appended byte counts toward one limit over all stories, and each string's growth
 * is charged to a shared memory budget.
 */
#include "word/model/document_text_builder.h"

#include "common/error.h"
#include "common/text.h"
#include "word/shared/reader_limits.h"
#include "word/shared/text_marks.h"

#include <algorithm>

namespace lindenmoor {

// Names the limit in whole MiB, rounded down, once it is 1 MiB or more: a limit of 3,500,000 bytes
// reads "3 MiB", one of 1000 reads "1000 bytes".
void DocumentTextBuilder::requireWithinLimit(std::size_t size) const
{
    if (size > m_limit)
        throw Error("The document's text is larger than the limit of "
            + (m_limit >= (1u << 20) ? std::to_string(m_limit >> 20) + " MiB"
                                     : std::to_string(m_limit) + " bytes"));
}

void DocumentTextBuilder::append(std::string_view characters)
{
    // m_size counts every story's bytes together, dropped and never-referenced ones included, and
    // is checked before the bytes are added, so text that passes the limit throws before it lands.
    m_size += characters.size();
    requireWithinLimit(m_size);
    std::string& text = current().text;
    // The string's growth is charged to m_memory, apart from the byte count above.
    growWithin(text, characters.size(), m_memory);
    text.append(characters);
}

void DocumentTextBuilder::text(std::string_view utf8)
{
    if (utf8.empty())
        return;
    // The view is asked only while a revision is open or a change mark still needs closing; since
    // inChangeView can write a mark itself, plain text with neither never reaches it.
    if ((m_insertions != 0 || m_deletions != 0 || current().openChangeMark) && !inChangeView())
        return;
    append(utf8);
    // Cleared so a later cellEnd adds the paragraph mark the cell's last paragraph still lacks.
    current().afterParagraphMark = false;
}

void DocumentTextBuilder::beginRevision(Revision revision)
{
    // Nesting is counted, so text stays in a revision until each begin has had its end.
    ++(revision == Revision::Insertion ? m_insertions : m_deletions);
}

void DocumentTextBuilder::endRevision(Revision revision)
{
    std::size_t& open = revision == Revision::Insertion ? m_insertions : m_deletions;
    // An end without a begin is ignored rather than wrapping the count around.
    if (open != 0)
        --open;
}

// Whether the view shows text told now (in the marked view, after opening or closing the mark
// it stands in).
bool DocumentTextBuilder::inChangeView()
{
    // The final and original views write no marks; the text shows unless revisedAway hides it.
    if (m_parts.changeView() != ChangeView::Marked)
        return !revisedAway();
    // A deletion wins over an insertion around it, so text deleted inside an insertion is marked
    // '-'; 0 means no revision is open.
    const char mark = m_deletions != 0 ? '-' : m_insertions != 0 ? '+' : 0;
    Story& story = current();
    // On a change the old mark closes first, then the new one opens: inserted "ab" then deleted
    // "cd" gives "[+ab+][-cd", closed later by "-]".
    if (story.openChangeMark != mark) {
        closeChangeMark();
        if (mark != 0) {
            const char opening[] = {'[', mark};
            append({opening, sizeof opening});
        }
        story.openChangeMark = mark;
    }
    // The marked view shows everything, deleted text included.
    return true;
}

// Whether what is told now is left out of the view: deleted in the final text, inserted in
// the original.
bool DocumentTextBuilder::revisedAway() const
{
    switch (m_parts.changeView()) {
    case ChangeView::Final:
        return m_deletions != 0;
    case ChangeView::Original:
        return m_insertions != 0;
    case ChangeView::Marked:
        // The marked view hides nothing; its marks tell the changes instead.
        break;
    }
    return false;
}

void DocumentTextBuilder::closeChangeMark()
{
    Story& story = current();
    // Called at every paragraph, cell, row, section and story end, so a mark never spans one; with
    // none open it writes nothing.
    if (story.openChangeMark == 0)
        return;
    const char closing[] = {story.openChangeMark, ']'};
    story.openChangeMark = 0;
    append({closing, sizeof closing});
}

void DocumentTextBuilder::expectText(std::size_t bytes)
{
    std::string& text = current().text;
    // Reserves no more than the limit still allows; the inner min keeps the subtraction from
    // wrapping once m_size is past the limit. Limit 100, 90 bytes told and 50 expected gives room
    // 10.
    const std::size_t room = std::min(bytes, m_limit - std::min(m_limit, m_size));
    if (text.capacity() - text.size() < room) {
        const std::size_t old = text.capacity();
        // The budget takes the new room before the reserve and gives back the old capacity after,
        // ending charged with the growth: capacity 16, 10 used and room 20 adds 30, then removes
        // 16.
        m_memory.resize(m_memory.bytes() + text.size() + room);
        text.reserve(text.size() + room);
        m_memory.resize(m_memory.bytes() - std::min(m_memory.bytes(), old));
    }
}

void DocumentTextBuilder::paragraphEnd()
{
    // The change mark closes before the paragraph mark, so "[+...+]" stays inside its paragraph.
    closeChangeMark();
    append(marks::text(marks::kParagraphEnd));
    Story& story = current();
    story.afterParagraphMark = true;
    // paragraphStart is where the next paragraph begins, which is where insertBeforeParagraph puts
    // text boxes and embedded objects.
    story.paragraphStart = story.text.size();
}

void DocumentTextBuilder::sectionEnd()
{
    closeChangeMark();
    // A section ends with a page-break mark, not a paragraph mark, so afterParagraphMark is false
    // and a cellEnd after it still adds CR.
    append(marks::text(marks::kPageBreak));
    Story& story = current();
    story.afterParagraphMark = false;
    story.paragraphStart = story.text.size();
}

// A cell's last paragraph mark becomes the cell mark: 13 then 7.
void DocumentTextBuilder::cellEnd()
{
    closeChangeMark();
    // A cell whose last paragraph was already ended gets only 7: "abc" and "abc" with CR both end
    // as "abc", CR, 7, never with two CRs.
    if (!current().afterParagraphMark)
        append(marks::text(marks::kParagraphEnd));
    append(marks::text(marks::kCellEnd));
    Story& story = current();
    story.afterParagraphMark = false;
    story.paragraphStart = story.text.size();
}

void DocumentTextBuilder::rowEnd()
{
    closeChangeMark();
    // Recorded before appending, so the position is that of the CR the row's 7 follows; replay and
    // appendStory read row ends that way.
    current().rowEnds.push_back(current().text.size());
    // Unlike cellEnd, a row end always writes both marks, after whatever the last cell wrote.
    append(marks::text(marks::kParagraphEnd));
    append(marks::text(marks::kCellEnd));
    Story& story = current();
    story.afterParagraphMark = false;
    story.paragraphStart = story.text.size();
}

void DocumentTextBuilder::linkTarget(std::string_view target)
{
    constexpr std::size_t kMaxTargetBytes = 2048;
    if (!m_parts.has(TextPart::LinkTargets) || target.empty())
        return;
    // A control character in a target would end a paragraph or a cell that is not there.
    std::string shown = " <";
    // The target is cut to its first 2048 bytes.
    for (const char c : target.substr(0, kMaxTargetBytes))
        shown.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    shown.push_back('>');
    // Told through text, so a target inside a revision is shown or hidden as its link's text is.
    text(shown);
}

// References count where they are seen: not in a dropped part, notes not in notes or
// comments, comments not in comments.
bool DocumentTextBuilder::countsReference(Holder reference) const
{
    // Every open story is checked, not only the innermost: a reference anywhere inside a dropped
    // part is not counted. Comment references count inside notes; note references do not.
    return std::none_of(m_open.begin(), m_open.end(), [&](const OpenStory& story) {
        return story.holder == Holder::Dropped || story.holder == Holder::Comment
            || (reference != Holder::Comment
                && (story.holder == Holder::Footnote || story.holder == Holder::Endnote));
    });
}

void DocumentTextBuilder::footnoteReference(std::string_view id, bool numbered)
{
    // Footnotes are kept whatever parts are asked for; a reference in text the view hides is not
    // counted.
    if (!countsReference(Holder::Footnote) || revisedAway())
        return;
    // Each reference is kept, so a note referenced twice is told twice at the end.
    m_references[static_cast<std::size_t>(Holder::Footnote)].emplace_back(id);
    // Only a numbered reference leaves its mark in the main text.
    if (numbered)
        text(marks::text(marks::kNoteReference));
}

void DocumentTextBuilder::endnoteReference(std::string_view id)
{
    if (m_parts.has(TextPart::Endnotes) && countsReference(Holder::Endnote) && !revisedAway())
        m_references[static_cast<std::size_t>(Holder::Endnote)].emplace_back(id);
}

void DocumentTextBuilder::commentReference(std::string_view id)
{
    if (m_parts.has(TextPart::Comments) && countsReference(Holder::Comment) && !revisedAway())
        m_references[static_cast<std::size_t>(Holder::Comment)].emplace_back(id);
}

void DocumentTextBuilder::open(Holder holder, std::string_view id)
{
    // Counts every story opened, dropped, header, footer, box and embedded ones included, and
    // never goes down, so the limit holds over the whole read.
    if (++m_storiesKept > limits::kMaxFootnotes)
        throw Error("The document holds more than the limit of "
            + std::to_string(limits::kMaxFootnotes) + " notes, comments and text boxes");
    // Each story starts empty, with its own paragraphStart at 0.
    m_open.push_back({holder, std::string(id), {}});
}

std::optional<DocumentTextBuilder::OpenStory> DocumentTextBuilder::close(Holder holder)
{
    // An end that does not match the innermost story leaves the stack as it is, so it cannot close
    // a story still being told.
    if (m_open.empty() || m_open.back().holder != holder)
        return std::nullopt;
    // Closed while the story is still current, so its open change mark ends inside it.
    closeChangeMark();
    OpenStory story = std::move(m_open.back());
    m_open.pop_back();
    return story;
}

void DocumentTextBuilder::beginFootnote(std::string_view id)
{
    open(Holder::Footnote, id);
}

void DocumentTextBuilder::endFootnote()
{
    closeNote(Holder::Footnote);
}

void DocumentTextBuilder::beginEndnote(std::string_view id)
{
    // An endnote not asked for still opens, as Dropped, so its text goes nowhere rather than into
    // the story around it; endEndnote closes the same holder.
    open(m_parts.has(TextPart::Endnotes) ? Holder::Endnote : Holder::Dropped, id);
}

void DocumentTextBuilder::endEndnote()
{
    closeNote(m_parts.has(TextPart::Endnotes) ? Holder::Endnote : Holder::Dropped);
}

void DocumentTextBuilder::beginComment(std::string_view id)
{
    open(m_parts.has(TextPart::Comments) ? Holder::Comment : Holder::Dropped, id);
}

void DocumentTextBuilder::endComment()
{
    closeNote(m_parts.has(TextPart::Comments) ? Holder::Comment : Holder::Dropped);
}

void DocumentTextBuilder::commentDetails(std::string_view author, std::string_view date)
{
    constexpr std::size_t kMaxDetailBytes = 256;
    // Only an open kept comment takes details; a dropped comment or a call outside one is ignored.
    if (m_open.empty() || m_open.back().holder != Holder::Comment)
        return;
    CommentDetails& details = m_open.back().story.details;
    // Each is cut to 256 bytes, then trimmed of ASCII spaces.
    details.author = trimmedAsciiSpace(author.substr(0, kMaxDetailBytes));
    details.date = trimmedAsciiSpace(date.substr(0, kMaxDetailBytes));
}

void DocumentTextBuilder::closeNote(Holder holder)
{
    std::optional<OpenStory> note = close(holder);
    // A note whose id was seen before replaces the earlier one, so all its references tell the
    // last.
    if (note && holder != Holder::Dropped)
        m_notes[static_cast<std::size_t>(holder)][note->id] = std::move(note->story);
}

void DocumentTextBuilder::beginHeaderFooter(TextPart part, std::size_t section)
{
    open(m_parts.has(part) ? Holder::HeaderFooter : Holder::Dropped);
    // Kept with its section, for finishDocument to sort by.
    m_open.back().section = section;
    m_open.back().footer = part == TextPart::Footers;
}

void DocumentTextBuilder::endHeaderFooter()
{
    // Tries the kept holder first, then Dropped, since which one opened depends on the parts asked
    // for.
    if (std::optional<OpenStory> story = close(Holder::HeaderFooter))
        m_headersFooters.push_back({story->section, story->footer, std::move(story->story)});
    else
        close(Holder::Dropped);
}

void DocumentTextBuilder::beginTextBox()
{
    open(m_parts.has(TextPart::TextBoxes) ? Holder::TextBox : Holder::Dropped);
}

void DocumentTextBuilder::endTextBox()
{
    std::optional<OpenStory> box = close(Holder::TextBox);
    if (!box) {
        close(Holder::Dropped);
        return;
    }
    // The box's text lands in the story around it, in front of that story's open paragraph.
    insertBeforeParagraph(box->story, TextOrigin::TextBox);
}

void DocumentTextBuilder::embeddedObject(const EmbeddedObject& object)
{
    // Any dropped story around the object drops it, however deep.
    const bool dropped = std::any_of(m_open.begin(), m_open.end(),
        [](const OpenStory& story) { return story.holder == Holder::Dropped; });
    if (!m_parts.has(TextPart::Embedded) || dropped || revisedAway())
        return;
    // Without a reader the object is only named by its kind, "object" when it has none.
    EmbeddedContent content = m_embeddedReader
        ? m_embeddedReader->read(object)
        : EmbeddedContent{std::nullopt, std::string(object.kind.empty() ? "object" : object.kind)};
    // A story of its own gathers the object's text, so its change marks close inside it before it
    // is inserted.
    open(Holder::Embedded);
    if (content.text) {
        replay(*content.text);
    } else {
        text("[embedded: " + content.description + "]");
        paragraphEnd();
    }
    std::optional<OpenStory> embedded = close(Holder::Embedded);
    // replay and text open no story, so the Embedded story is still innermost and close finds it.
    insertBeforeParagraph(embedded->story, TextOrigin::Embedded);
}

// A document's text told again, its paragraphs, cells and rows as they end there.
void DocumentTextBuilder::replay(const DocumentText& document)
{
    const std::string_view body = document.text;
    // Row ends are ascending positions of the CR a row's 7 follows, so one iterator walks them
    // once.
    auto nextRowEnd = document.rowEnds.begin();
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = body.find(marks::kParagraphEnd, start);
        // Text after the last CR is told with no mark after it.
        if (end == std::string_view::npos) {
            text(body.substr(start));
            return;
        }
        text(body.substr(start, end - start));
        start = end + 1;
        // CR then 7 ends a cell, or a row where rowEnds holds that CR: "a",CR,7,"b",CR,7 with
        // rowEnds {4} ends a cell at 1 and a row at 4.
        if (start < body.size() && body[start] == marks::kCellEnd) {
            ++start;
            while (nextRowEnd != document.rowEnds.end() && *nextRowEnd < end)
                ++nextRowEnd;
            if (nextRowEnd != document.rowEnds.end() && *nextRowEnd == end)
                rowEnd();
            else
                cellEnd();
        } else {
            paragraphEnd();
        }
    }
}

// What is inserted (a box's paragraphs, an embedded document's) goes in front of the
// paragraph that holds its anchor, so that neither is cut in two.
void DocumentTextBuilder::insertBeforeParagraph(Story& boxStory, TextOrigin origin)
{
    // An empty box adds nothing, not even a paragraph mark.
    if (boxStory.text.empty())
        return;
    // The inserted text must end in a mark, or it would run into the holder's paragraph.
    if (boxStory.text.back() != marks::kParagraphEnd && boxStory.text.back() != marks::kCellEnd)
        boxStory.text.push_back(marks::kParagraphEnd);
    Story& holder = current();
    std::size_t at = holder.paragraphStart;
    // A note's own mark stays first, where the note's text is told without it.
    if (at == 0 && !m_open.empty() && !holder.text.empty()
        && (holder.text.front() == marks::kNoteReference || holder.text.front() == marks::kComment))
        at = 1;
    // Stretches are kept only for the main text; inside a note the box is not marked apart.
    if (m_open.empty()) {
        // The box's stretch, then the main text resuming after it: a 5-byte box at 10 gives {10,
        // box} and {15, Main}.
        beginStretch(m_stretches, {at, origin});
        beginStretch(m_stretches, {at + boxStory.text.size(), TextOrigin::Main});
    }
    // The box's bytes were counted in m_size when told, so only memory is charged here, not the
    // limit.
    growWithin(holder.text, boxStory.text.size(), m_memory);
    holder.text.insert(at, boxStory.text);
    // Rows of the holder all end before its open paragraph.
    for (const std::size_t rowEnd : boxStory.rowEnds)
        holder.rowEnds.push_back(at + rowEnd);
    // A later insertion in this paragraph goes after this one, keeping boxes in order:
    // "ab",CR,"cd" with paragraphStart 3 and box "X" becomes "ab",CR,"X",CR,"cd" with
    // paragraphStart 5.
    holder.paragraphStart = at + boxStory.text.size();
}

void DocumentTextBuilder::appendStory(
    const Story& story, std::string_view body, std::size_t skipped, std::string_view ending)
{
    // Checked against the main text alone, which by now holds everything the notes add.
    requireWithinLimit(m_main.text.size() + body.size() + ending.size());
    // Row ends shift back by the bytes cut from the body's front and are kept only where they fall
    // inside the body as cut.
    for (const std::size_t rowEnd : story.rowEnds)
        if (rowEnd >= skipped && rowEnd - skipped < body.size())
            m_main.rowEnds.push_back(m_main.text.size() + rowEnd - skipped);
    growWithin(m_main.text, body.size() + ending.size(), m_memory);
    m_main.text.append(body).append(ending);
}

// A stretch that starts where the last one does takes its place.
void DocumentTextBuilder::beginStretch(std::vector<TextStretch>& stretches, TextStretch stretch)
{
    // A 5-byte box at 15 right after a box at 10 replaces {15, Main}; the last stretch is then the
    // same kind, so none is pushed and both boxes form one stretch.
    if (!stretches.empty() && stretches.back().start == stretch.start)
        stretches.pop_back();
    // The first stretch is pushed only if not Main, which the text starts with anyway; each
    // comment gets a stretch of its own so each keeps its own details index.
    if (stretches.empty()
            ? stretch.origin != TextOrigin::Main
            : stretches.back().origin != stretch.origin || stretch.origin == TextOrigin::Comment)
        stretches.push_back(stretch);
}

DocumentText DocumentTextBuilder::finishDocument()
{
    // Stories still open are discarded, so current() is the main text from here on.
    m_open.clear();
    closeChangeMark();
    std::string& text = m_main.text;
    // The main text always ends with a paragraph mark, so the parts after it start their own
    // paragraphs.
    if (text.empty() || text.back() != marks::kParagraphEnd)
        text.push_back(marks::kParagraphEnd);

    std::vector<TextStretch> stretches = std::move(m_stretches);
    std::vector<CommentDetails> comments;
    // Notes were counted as they were read; the text counts each as often as it is used.
    const auto appendNotes = [&](Holder holder, char leadingMark, bool keepLastMark) {
        const auto& notes = m_notes[static_cast<std::size_t>(holder)];
        // Goes by references, so unreferenced notes are left out and one referenced twice appears
        // twice.
        for (const std::string& id : m_references[static_cast<std::size_t>(holder)]) {
            const auto note = notes.find(id);
            if (note == notes.end())
                continue;
            if (holder == Holder::Comment) {
                // Each comment's stretch holds the index of its details in comments.
                beginStretch(stretches,
                    {text.size(), TextOrigin::Comment,
                        static_cast<std::uint32_t>(comments.size())});
                comments.push_back(note->second.details);
            } else {
                beginStretch(stretches,
                    {text.size(),
                        holder == Holder::Footnote ? TextOrigin::Footnote : TextOrigin::Endnote});
            }
            std::string_view body = note->second.text;
            std::size_t skipped = 0;
            // The note's leading mark is dropped; skipped records it so row ends shift by one.
            if (!body.empty() && body.front() == leadingMark) {
                body.remove_prefix(1);
                skipped = 1;
            }
            const bool endsWithMark = !body.empty() && body.back() == marks::kParagraphEnd;
            // Comments keep their final CR, adding one when missing; notes lose it and take one
            // space, so a note told as its mark, "x" and CR adds "x ".
            if (keepLastMark)
                appendStory(note->second, body, skipped, endsWithMark ? "" : "\r");
            else
                appendStory(note->second, endsWithMark ? body.substr(0, body.size() - 1) : body,
                    skipped, " ");
        }
    };
    appendNotes(Holder::Footnote, marks::kNoteReference, false);
    // Sorted by section, headers before footers since false orders first; stable, so alike ones
    // keep the order read.
    std::stable_sort(m_headersFooters.begin(), m_headersFooters.end(),
        [](const HeaderFooter& a, const HeaderFooter& b) {
            return std::pair(a.section, a.footer) < std::pair(b.section, b.footer);
        });
    for (const HeaderFooter& part : m_headersFooters) {
        const Story& story = part.story;
        // An empty one adds no stretch.
        if (story.text.empty())
            continue;
        const bool endsWithMark = story.text.back() == marks::kParagraphEnd;
        beginStretch(
            stretches, {text.size(), part.footer ? TextOrigin::Footer : TextOrigin::Header});
        appendStory(story, story.text, 0, endsWithMark ? "" : "\r");
    }
    appendNotes(Holder::Endnote, marks::kNoteReference, false);
    // Endnotes follow the headers and footers; comments come last.
    appendNotes(Holder::Comment, marks::kComment, true);
    // The text keeps its room taken for as long as it waits to be used.
    m_memory.resize(text.capacity());
    m_memory.keepForResult();
    DocumentText finished{std::move(m_main.text), std::move(m_main.rowEnds)};
    finished.stretches = std::move(stretches);
    finished.comments = std::move(comments);
    return finished;
}

} // namespace lindenmoor
