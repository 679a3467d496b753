#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <string_view>

U_NAMESPACE_BEGIN
class RegexMatcher;
class RegexPattern;
U_NAMESPACE_END

namespace lindenmoor {

// Whether an expression's letters match their other case too.
enum class ExpressionCase { Ignored, Sensitive };

// A search text taken as a regular expression in ICU's syntax, found anywhere in a text, with
// case ignored unless asked otherwise. One matcher: use it on one thread at a time.
class RegularExpression {
public:
    // Throws Error naming what is wrong and where when the expression is not valid.
    explicit RegularExpression(
        std::string_view utf8Expression, ExpressionCase caseRule = ExpressionCase::Ignored);
    ~RegularExpression();
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;

    // Whether the expression matches somewhere in text (UTF-8). Throws Error when the match
    // cannot be decided in reasonable time and stack.
    bool foundIn(std::string_view utf8Text) const;

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
    std::unique_ptr<icu::RegexMatcher> m_matcher;
};

} // namespace lindenmoor
