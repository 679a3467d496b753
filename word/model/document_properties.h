#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lindenmoor {

// The properties a document stores about itself, each format under its own names.
enum class DocumentProperty : unsigned char {
    Title,
    Subject,
    Author,
    Keywords,
    Comments,
    Category,
    LastSavedBy,
    Revision,
    Created, // dates: ISO 8601, "2024-03-01T09:30:00Z", without the Z when the file gives
    Modified, // local time with no zone
    Application,
    Company,
    Manager,
    Template,
    Pages, // counts: as last stored by the writer, not counted again
    Words,
    Characters,
    Lines,
    Paragraphs,
};

inline constexpr std::size_t kDocumentPropertyCount = 19;

// "title", "subject", "author", "keywords", "comments", "category", "last_saved_by",
// "revision", "created", "modified", "application", "company", "manager", "template",
// "pages", "words", "characters", "lines", "paragraphs".
std::string_view documentPropertyName(DocumentProperty property) noexcept;
// Whether the property is a count (a whole number) rather than text or a date.
bool isCountProperty(DocumentProperty property) noexcept;

// A date as ISO 8601 gives it, written as properties' dates are (see setIsoDate below); other
// text as it stands, its spaces at either end trimmed.
std::string isoDateText(std::string_view text);
// A date from its parts as properties' dates are written; empty for one out of range.
std::string dateText(int year, int month, int day, int hour, int minute, int second, bool utc);

// The properties a document holds; those it does not hold are absent.
class DocumentProperties {
public:
    // Sets text (UTF-8), its spaces at either end trimmed; empty text leaves the property
    // absent, as writers store empty elements for properties never set.
    void set(DocumentProperty property, std::string_view text);
    void setCount(DocumentProperty property, std::int64_t count);
    // A date from its parts; one out of range leaves the property absent.
    void setDate(DocumentProperty property, int year, int month, int day, int hour, int minute,
        int second, bool utc);
    // A date as ISO 8601 gives it ("2024-03-01T09:30:00Z", with fractions or an offset),
    // written back in the form above, an offset turned into UTC; a date alone, or text that
    // is not such a date, is kept as it stands.
    void setIsoDate(DocumentProperty property, std::string_view text);
    // A date as a FILETIME gives it: 100-nanosecond ticks since 1601-01-01 UTC; 0 is none.
    void setFileTime(DocumentProperty property, std::uint64_t ticks);

    const std::optional<std::string>& get(DocumentProperty property) const noexcept
    {
        return m_values[static_cast<std::size_t>(property)];
    }
    bool empty() const noexcept;

private:
    std::array<std::optional<std::string>, kDocumentPropertyCount> m_values;
};

} // namespace lindenmoor
