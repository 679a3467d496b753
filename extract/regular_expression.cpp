/*
 * Wraps ICU's regular-expression engine so that UTF-8 expressions are compiled once and matched
 * against UTF-8 texts in place, through UText. A RegularExpression owns the compiled pattern and
 * one matcher made from it. m_pattern is declared first, so the matcher is destroyed before the
 * pattern it came from. ICU's compile errors are turned into messages that give the reason in
 * words and the character where it was found.
 */
#include "extract/regular_expression.h"

#include "common/error.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <string>

namespace lindenmoor {

namespace {

// ICU counts in steps of its own of about a millisecond: an expression that backtracks
// without end gives up on a line after a few seconds instead of hanging the run.
constexpr int32_t kMatchTimeLimit = 5000;

// UTF-8 text that ICU reads in place.
class Utf8Text {
public:
    // The UText reads the caller's bytes in place, so the view must stay alive as long as this
    // object.
    explicit Utf8Text(std::string_view utf8)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&m_text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
        if (U_FAILURE(status))
            throw Error(std::string("The text cannot be searched: ") + u_errorName(status));
    }
    ~Utf8Text() { utext_close(&m_text); }
    // A copy would close the same UText twice.
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
    UText* get() noexcept { return &m_text; }

private:
    UText m_text = UTEXT_INITIALIZER;
};

// ICU's error names with what they mean to someone writing an expression.
std::string describeSyntaxError(UErrorCode status)
{
    std::string name = u_errorName(status);
    const char* meaning = nullptr;
    switch (status) {
    case U_REGEX_MISMATCHED_PAREN:
        meaning = "a parenthesis is not closed or was never opened";
        break;
    case U_REGEX_MISSING_CLOSE_BRACKET:
        meaning = "a [ set is not closed";
        break;
    case U_REGEX_RULE_SYNTAX:
        meaning = "the expression is not well formed";
        break;
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
        meaning = "an escape after \\ is not known";
        break;
    case U_REGEX_BAD_INTERVAL:
    case U_REGEX_MAX_LT_MIN:
        meaning = "a {min,max} count is not valid";
        break;
    case U_REGEX_INVALID_RANGE:
        meaning = "a range in a [ set runs backwards";
        break;
    case U_REGEX_PROPERTY_SYNTAX:
        meaning = "a \\p{property} is not known";
        break;
    case U_REGEX_LOOK_BEHIND_LIMIT:
        meaning = "a look-behind has no upper length";
        break;
    default:
        break;
    }
    return meaning ? name + ", " + meaning : name;
}

// The character (counted from 1) at a UTF-16 offset of a UTF-8 expression's line.
std::size_t characterNumber(std::string_view utf8, int32_t line, int32_t utf16Offset)
{
    std::size_t at = 0;
    // Lines are counted from 1: this skips past line - 1 LFs.
    for (int32_t l = 1; l < line && at < utf8.size(); ++at)
        if (utf8[at] == '\n')
            ++l;
    std::size_t characters = 0;
    // UTF-16 units are counted while stepping through UTF-8 characters. A 4-byte lead stands for a
    // surrogate pair (2 units) and every other lead for 1. Example: in "é(", offset 1 passes the
    // 2-byte "é" as one unit, so the "(" is character 2.
    for (int32_t units = 0; at < utf8.size() && units < utf16Offset; ++characters) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return characters + 1;
}

} // namespace

RegularExpression::RegularExpression(std::string_view utf8Expression, ExpressionCase caseRule)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    {
        // The inner block closes the expression's UText as soon as compiling ends, before any
        // message is made.
        Utf8Text expression(utf8Expression);
        m_pattern.reset(icu::RegexPattern::compile(expression.get(),
            caseRule == ExpressionCase::Ignored ? UREGEX_CASE_INSENSITIVE : 0, where, status));
    }
    if (U_FAILURE(status)) {
        std::string message = "The regular expression \"" + std::string(utf8Expression)
            + "\" is not valid (" + describeSyntaxError(status) + ")";
        // A negative offset gives no position, and the message then ends with the reason.
        if (where.offset >= 0)
            message += " at character "
                + std::to_string(characterNumber(utf8Expression, where.line, where.offset));
        throw Error(message);
    }
    // The matcher is made from the pattern, which must outlive it.
    m_matcher.reset(m_pattern->matcher(status));
    if (U_FAILURE(status))
        throw Error(std::string("The regular expression cannot be used: ") + u_errorName(status));
    // The limit makes runaway backtracking end as U_REGEX_TIME_OUT in foundIn rather than hang.
    m_matcher->setTimeLimit(kMatchTimeLimit, status);
}

RegularExpression::~RegularExpression() = default;
// A move takes both pointers together; a moved-from object has neither pattern nor matcher.
RegularExpression::RegularExpression(RegularExpression&&) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&&) noexcept = default;

bool RegularExpression::foundIn(std::string_view utf8Text) const
{
    Utf8Text text(utf8Text);
    UErrorCode status = U_ZERO_ERROR;
    // The single matcher is pointed at the new text, which discards the previous match. foundIn is
    // const but changes the matcher, so one object must not be used by two threads at once.
    m_matcher->reset(text.get());
    const bool found = m_matcher->find(status);
    // The time-out is tested before other failures so that its message can give the text's size.
    if (status == U_REGEX_TIME_OUT)
        throw Error("The regular expression took too long on a text of "
            + std::to_string(utf8Text.size()) + " bytes and was given up there");
    if (U_FAILURE(status))
        throw Error(
            std::string("The regular expression could not be matched: ") + u_errorName(status));
    return found;
}

} // namespace lindenmoor
