/*
 * Decides which branch of an mc:AlternateContent element a reader follows. AlternateContentChoices
 * keeps one flag per open AlternateContent. Callers call begin and end around each element,
 * readChoice at each mc:Choice and readFallback at mc:Fallback. The first Choice whose Requires
 * prefixes all map to namespaces in a fixed list wins.
 */
#include "word/docx/markup_compatibility.h"

#include "word/shared/wordprocessingml.h"

#include <algorithm>
#include <array>

namespace lindenmoor {

bool isUnderstoodNamespace(std::string_view uri)
{
    // An exact, case-sensitive match against sixteen URIs: the wml namespaces plus the
    // relationships, DrawingML and later word-processing extension namespaces. A prefix bound to
    // any other URI makes its choice unreadable.
    static constexpr std::array<std::string_view, 16> kUnderstood = {
        wml::kTransitionalNs,
        wml::kStrictNs,
        wml::kMarkupCompatibilityNs,
        wml::kMathNs,
        wml::kStrictMathNs,
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
        "http://purl.oclc.org/ooxml/officeDocument/relationships",
        "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
        "http://schemas.openxmlformats.org/drawingml/2006/main",
        "http://schemas.openxmlformats.org/drawingml/2006/picture",
        "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
        "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
        "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
        "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing",
        "http://schemas.microsoft.com/office/word/2010/wordml",
        "http://schemas.microsoft.com/office/word/2012/wordml",
    };
    return std::find(kUnderstood.begin(), kUnderstood.end(), uri) != kUnderstood.end();
}

bool AlternateContentChoices::readChoice(const XmlAttributes& attributes)
{
    if (m_chosen.empty())
        return true; // not inside mc:AlternateContent: nothing to choose between
    // Once one choice of the innermost element has been read, every later choice of it is skipped.
    if (m_chosen.back())
        return false;
    // Requires lists prefixes separated by white space; a choice requiring nothing is read.
    std::string_view required = attributes.find({}, "Requires").value_or("");
    constexpr std::string_view kSpace = " \t\r\n";
    // Each white-space-separated prefix is resolved through the namespace declarations in scope.
    // With Requires="wps w14", both prefixes must be declared and listed. An undeclared prefix
    // rejects the choice.
    while (!required.empty()) {
        const std::size_t start = required.find_first_not_of(kSpace);
        if (start == std::string_view::npos)
            break;
        required.remove_prefix(start);
        const std::string_view prefix = required.substr(0, required.find_first_of(kSpace));
        required.remove_prefix(prefix.size());
        const auto uri = attributes.namespaceOf(prefix);
        if (!uri || !isUnderstoodNamespace(*uri))
            return false;
    }
    // Marks the innermost element, so its later choices and its fallback are skipped.
    m_chosen.back() = true;
    return true;
}

} // namespace lindenmoor
