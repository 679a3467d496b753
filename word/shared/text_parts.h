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
    LinkTargets,
    ListLabels,
};

inline constexpr TextPart kAllTextParts[] = {TextPart::Headers, TextPart::Footers,
    TextPart::TextBoxes, TextPart::Endnotes, TextPart::Comments};

// A set of parts (and of what is told with the text); empty by default, which reads what
// Word's main story and footnotes hold. all() is every part of kAllTextParts.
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
    constexpr bool operator==(const TextParts&) const noexcept = default;
    // The parts alone, without what is told with the text.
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
};

// "headers", "footers", "textboxes", "endnotes", "comments".
std::string_view textPartName(TextPart part);
// The parts of a comma-separated list of those names, or "all"; nullopt for an unknown name.
std::optional<TextParts> parseTextParts(std::string_view list);
// The parts in plain words for a caption: "headers, comments"; empty when none.
std::string describeTextParts(TextParts parts);

} // namespace lindenmoor
