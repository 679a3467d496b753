/*
 * Keeps a document's properties as optional strings indexed by the enum and normalizes each on the
 * way in: text is trimmed and empty text ignored, and counts must parse as whole non-negative
 * numbers. Dates from parts, ISO 8601 text or FILETIME ticks all end in setDate, which checks
 * ranges and writes one fixed form. The day-number helpers convert between civil dates and days
 * since 1970, so offsets and ticks carry across day, month and year ends. isoDateText and dateText
 * run the same path on a scratch set of properties.
 */
#include "word/model/document_properties.h"

#include "common/text.h"

#include <charconv>
#include <cstdio>

namespace lindenmoor {

namespace {

// Ordered as the enum's values, so a property's underlying value indexes its name.
constexpr std::array<std::string_view, kDocumentPropertyCount> kNames
    = {"title", "subject", "author", "keywords", "comments", "category", "last_saved_by",
        "revision", "created", "modified", "application", "company", "manager", "template", "pages",
        "words", "characters", "lines", "paragraphs"};

// month must be 1 to 12, since it indexes kDays, and every caller checks it first. Under this rule
// 2000 is a leap year and 1900 is not.
int daysInMonth(int year, int month) noexcept
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) noexcept
{
    // Counts years from March, so the leap day ends a year. For example, 1970-01-01 gives y 1969,
    // era 4, yoe 369, doy 306 and doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) noexcept
{
    z += 719468;
    // Subtracting 146096 first makes the division floor for negative days, so dates before 1970
    // land in the right 400-year era.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Reads a fixed number of digits at text[at], advancing at.
bool digits(std::string_view text, std::size_t& at, std::size_t count, int& value) noexcept
{
    // Fails when fewer than count characters remain or one of them is not a digit; at then stays
    // put, though value may hold part of a number.
    if (text.size() < at + count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool literal(std::string_view text, std::size_t& at, char c) noexcept
{
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

std::string_view documentPropertyName(DocumentProperty property) noexcept
{
    return kNames[static_cast<std::size_t>(property)];
}

bool isCountProperty(DocumentProperty property) noexcept
{
    return property >= DocumentProperty::Pages;
}

void DocumentProperties::set(DocumentProperty property, std::string_view text)
{
    text = trimmedAsciiSpace(text);
    if (text.empty())
        return;
    // The whole trimmed text must be one decimal number, so "12 pages" or an overflowing number
    // leaves the property as it was. setCount then drops negative counts.
    if (isCountProperty(property)) {
        std::int64_t count = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        if (error == std::errc() && end == text.data() + text.size())
            setCount(property, count);
        return;
    }
    m_values[static_cast<std::size_t>(property)] = std::string(text);
}

void DocumentProperties::setCount(DocumentProperty property, std::int64_t count)
{
    if (count >= 0)
        m_values[static_cast<std::size_t>(property)] = std::to_string(count);
}

void DocumentProperties::setDate(DocumentProperty property, int year, int month, int day, int hour,
    int minute, int second, bool utc)
{
    // The || chain checks month before daysInMonth indexes with it, and second may be 60 for a
    // leap second. A value out of range returns without touching the property, so any earlier
    // value stays.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 60)
        return;
    // Ranges checked above cap the text at 20 characters, well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%s", year, month, day, hour,
        minute, second, utc ? "Z" : "");
    m_values[static_cast<std::size_t>(property)] = text;
}

void DocumentProperties::setIsoDate(DocumentProperty property, std::string_view text)
{
    text = trimmedAsciiSpace(text);
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool date = digits(text, at, 4, year) && literal(text, at, '-') && digits(text, at, 2, month)
        && literal(text, at, '-') && digits(text, at, 2, day);
    bool utc = false;
    int offsetMinutes = 0;
    // A valid date with nothing after it is kept as given, without a time or zone.
    if (date && at == text.size() && month >= 1 && month <= 12 && day >= 1
        && day <= daysInMonth(year, month)) {
        m_values[static_cast<std::size_t>(property)] = std::string(text); // a date alone
        return;
    }
    if (date) {
        date = literal(text, at, 'T') && digits(text, at, 2, hour) && literal(text, at, ':')
            && digits(text, at, 2, minute);
        if (date && literal(text, at, ':')) {
            date = digits(text, at, 2, second);
            // Fraction digits are skipped and dropped, since the written form has whole seconds; a
            // dot with no digit after it fails.
            if (date && literal(text, at, '.')) {
                std::size_t fraction = at;
                while (fraction < text.size() && text[fraction] >= '0' && text[fraction] <= '9')
                    ++fraction;
                date = fraction > at;
                at = fraction;
            }
        }
        if (date && at < text.size()) {
            if (literal(text, at, 'Z')) {
                utc = true;
            } else if (text[at] == '+' || text[at] == '-') {
                const int sign = text[at] == '-' ? -1 : 1;
                ++at;
                int offsetHours = 0, offsetRest = 0;
                date = digits(text, at, 2, offsetHours);
                literal(text, at, ':');
                date = date && digits(text, at, 2, offsetRest) && offsetHours <= 14
                    && offsetRest <= 59;
                offsetMinutes = sign * (offsetHours * 60 + offsetRest);
                utc = true;
            } else {
                date = false;
            }
        }
        date = date && at == text.size();
    }
    // Anything not parsed as a whole, valid date goes through set and is kept as trimmed text.
    if (!date || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        set(property, text);
        return;
    }
    // Worked example: 2024-03-01T01:00:00+02:00 gives offsetMinutes 120 and minutes one hour
    // before March 1 begins, so the result is 2024-02-29T23:00:00Z.
    if (offsetMinutes != 0) {
        std::int64_t minutes
            = (daysFromCivil(year, month, day) * 24 + hour) * 60 + minute - offsetMinutes;
        // Floor division, since C++ truncates toward zero: minutes −30 gives days −1 and leaves
        // 1410, which is 23:30 on the day before.
        const std::int64_t days = minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
        minutes -= days * 1440;
        civilFromDays(days, year, month, day);
        hour = static_cast<int>(minutes / 60);
        minute = static_cast<int>(minutes % 60);
    }
    // A shift that carries the year outside 1 to 9999 makes setDate return without storing the
    // date.
    setDate(property, year, month, day, hour, minute, second, utc);
}

void DocumentProperties::setFileTime(DocumentProperty property, std::uint64_t ticks)
{
    // Ticks below a second are dropped. The seconds split into whole days, moved from 1601 to
    // 1970, and the rest of the day; ticks worth 134774 days give 1970-01-01T00:00:00Z.
    if (ticks == 0)
        return;
    constexpr std::uint64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kDaysFrom1601To1970 = 134774;
    const std::uint64_t seconds = ticks / kTicksPerSecond;
    const auto days = static_cast<std::int64_t>(seconds / 86400) - kDaysFrom1601To1970;
    const auto rest = static_cast<int>(seconds % 86400);
    int year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    setDate(property, year, month, day, rest / 3600, rest / 60 % 60, rest % 60, true);
}

std::string isoDateText(std::string_view text)
{
    // Created serves as a scratch slot. It is not a count, so text that is not a date is kept
    // rather than parsed as a number, and an absent result becomes an empty string.
    DocumentProperties dated;
    dated.setIsoDate(DocumentProperty::Created, text);
    return dated.get(DocumentProperty::Created).value_or("");
}

std::string dateText(int year, int month, int day, int hour, int minute, int second, bool utc)
{
    DocumentProperties dated;
    dated.setDate(DocumentProperty::Created, year, month, day, hour, minute, second, utc);
    return dated.get(DocumentProperty::Created).value_or("");
}

bool DocumentProperties::empty() const noexcept
{
    for (const auto& value : m_values)
        if (value)
            return false;
    return true;
}

} // namespace lindenmoor
