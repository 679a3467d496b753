#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lindenmoor {

// Parts of a document beyond its main text and footnotes, and what may be told with the text
// (LinkTargets: where each hyperlink leads, after its shown text; ListLabels: a numbered or
// bulleted paragraph's label and a tab before its text), read only when asked for.
enum class TextPart : unsigned char {
    Headers,
    Footers,
    TextBoxes,
    Endnotes,
    Comments,
    Embedded, // documents and objects embedded in the document
    LinkTargets,
    ListLabels,
};

// Which text of tracked changes is read: the document as it would be with every change
// accepted (Final, what Word shows by default), with every change rejected (Original), or
// both, insertions as "[+...+]" and deletions as "[-...-]" (Marked).
enum class ChangeView : unsigned char { Final, Original, Marked };

// What a tracked change did to the text it holds; a move is a deletion where the text was and
// an insertion where it went.
enum class Revision : unsigned char { Insertion, Deletion };

// Whether a paragraph mark that a tracked change inserted or deleted ends its paragraph in
// view; where it does not, the paragraph runs on into the next.
constexpr bool showsRevisedMark(ChangeView view, bool inserted, bool deleted) noexcept
{
    return view == ChangeView::Marked || (view == ChangeView::Final ? !deleted : !inserted);
}

inline constexpr TextPart kAllTextParts[] = {TextPart::Headers, TextPart::Footers,
    TextPart::TextBoxes, TextPart::Endnotes, TextPart::Comments, TextPart::Embedded};

// A set of parts (and of what is told with the text), with the view of tracked changes; empty
// and Final by default, which reads what Word's main story and footnotes hold. all() is every
// part of kAllTextParts.
class TextParts {
public:
    constexpr TextParts() noexcept = default;
    static constexpr TextParts all() noexcept
    {
        TextParts parts;
        for (const TextPart part : kAllTextParts)
            parts = parts.with(part);
        return parts;
    }

    constexpr bool has(TextPart part) const noexcept { return m_bits & bit(part); }
    constexpr bool any() const noexcept { return m_bits != 0; }
    constexpr TextParts with(TextPart part, bool on = true) const noexcept
    {
        TextParts parts = *this;
        parts.m_bits = on ? (m_bits | bit(part)) : (m_bits & ~bit(part));
        return parts;
    }
    constexpr ChangeView changeView() const noexcept { return m_changeView; }
    constexpr TextParts withChangeView(ChangeView view) const noexcept
    {
        TextParts parts = *this;
        parts.m_changeView = view;
        return parts;
    }
    constexpr bool operator==(const TextParts&) const noexcept = default;
    // The parts alone, without what is told with the text or the view of changes.
    constexpr TextParts partsOnly() const noexcept
    {
        TextParts parts;
        for (const TextPart part : kAllTextParts)
            parts = parts.with(part, has(part));
        return parts;
    }

private:
    static constexpr unsigned bit(TextPart part) noexcept
    {
        return 1u << static_cast<unsigned>(part);
    }
    unsigned m_bits = 0;
    ChangeView m_changeView = ChangeView::Final;
};

// "headers", "footers", "textboxes", "endnotes", "comments", "embedded".
std::string_view textPartName(TextPart part);
// The parts of a comma-separated list of those names, or "all"; nullopt for an unknown name.
std::optional<TextParts> parseTextParts(std::string_view list);
// The parts in plain words for a caption: "headers, comments"; empty when none.
std::string describeTextParts(TextParts parts);

// "final", "original", "marked"; and the view of one of those names, nullopt for another.
std::string_view changeViewName(ChangeView view);
std::optional<ChangeView> parseChangeView(std::string_view name);

} // namespace lindenmoor
