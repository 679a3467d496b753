/*
 * Namespace URIs that the OpenDocument readers compare element and attribute names against,
 * matched as exact strings.
 */
#pragma once

#include <string_view>

// The OpenDocument namespaces the readers look for.
namespace lindenmoor::odf {

inline constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr std::string_view kDrawNs = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
inline constexpr std::string_view kStyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
inline constexpr std::string_view kConfigNs = "urn:oasis:names:tc:opendocument:xmlns:config:1.0";
// Formatting and sizes, such as svg:width on frames, come in these two compatibility namespaces.
inline constexpr std::string_view kFoNs
    = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
inline constexpr std::string_view kSvgNs
    = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

// These two are not OpenDocument URNs: XLink carries link and object hrefs, and Dublin Core
// carries titles, creators and dates.
inline constexpr std::string_view kXlinkNs = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view kDublinCoreNs = "http://purl.org/dc/elements/1.1/";

} // namespace lindenmoor::odf
