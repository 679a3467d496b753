/*
 * Handles the Open Packaging Conventions structure of a zip package: relationship parts, part-name
 * resolution and the content-types table. readRelationships finds the .rels part beside a source
 * part, parses its Relationship elements and resolves each internal target with resolvePartName.
 * findRelationship then picks a relationship by its type's last segment. contentTypeOf parses
 * [Content_Types].xml afresh on each call and prefers an Override for the part over the Default
 * for its extension.
 */
#include "word/docx/opc_package.h"

#include "common/text.h"
#include "word/shared/xml_parser.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <cctype>

namespace lindenmoor {

namespace {

constexpr std::string_view kRelationshipsNs
    = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentTypesNs
    = "http://schemas.openxmlformats.org/package/2006/content-types";

// Only a '%' followed by two hex digits is decoded, byte by byte: "a%20b" gives "a b", while
// "100%" is copied unchanged.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()
            && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(
                static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// "word/document.xml" gives "word/_rels/document.xml.rels". The empty source, the package itself,
// gives "_rels/.rels".
std::string relationshipPartOf(std::string_view sourcePart)
{
    const std::size_t slash = sourcePart.rfind('/');
    const std::string_view folder
        = slash == std::string_view::npos ? "" : sourcePart.substr(0, slash + 1);
    const std::string_view name
        = slash == std::string_view::npos ? sourcePart : sourcePart.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(name) + ".rels";
}

class RelationshipsHandler final : public XmlHandler {
public:
    RelationshipsHandler(std::string_view sourcePart, std::vector<Relationship>& out)
        : m_sourcePart(sourcePart)
        , m_out(out)
    {
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        if (name.ns != kRelationshipsNs || name.local != "Relationship")
            return;
        const auto id = attributes.find({}, "Id");
        const auto type = attributes.find({}, "Type");
        const auto target = attributes.find({}, "Target");
        const auto mode = attributes.find({}, "TargetMode");
        // A Relationship without Type or Target is skipped, and a missing Id becomes empty. Only
        // TargetMode="External" keeps the target as written; every other target is resolved
        // against the source part.
        if (!type || !target)
            return;
        Relationship relationship;
        relationship.id = id.value_or("");
        relationship.type = *type;
        relationship.external = mode == "External";
        relationship.target
            = relationship.external ? std::string(*target) : resolvePartName(m_sourcePart, *target);
        m_out.push_back(std::move(relationship));
    }

    void endElement(const XmlName&) override { }

private:
    std::string_view m_sourcePart;
    std::vector<Relationship>& m_out;
};

class ContentTypesHandler final : public XmlHandler {
public:
    explicit ContentTypesHandler(std::string_view part)
        : m_part(part)
    {
        // The extension is what follows the last dot, for example "png" for "word/media/a.png". It
        // is empty when there is no dot.
        const std::size_t dot = part.rfind('.');
        if (dot != std::string_view::npos)
            m_extension = part.substr(dot + 1);
    }

    void startElement(const XmlName& name, const XmlAttributes& attributes) override
    {
        if (name.ns != kContentTypesNs)
            return;
        const auto type = attributes.find({}, "ContentType");
        if (!type)
            return;
        // PartName loses its leading '/' before a case-insensitive comparison, because the part
        // names passed here carry none. Default is matched by extension, also ignoring case. A
        // later match replaces an earlier one.
        if (name.local == "Override") {
            std::string_view wanted = attributes.find({}, "PartName").value_or("");
            if (wanted.starts_with('/'))
                wanted.remove_prefix(1);
            if (equalsIgnoringAsciiCase(wanted, m_part))
                overrideType = *type;
        } else if (name.local == "Default") {
            const auto extension = attributes.find({}, "Extension");
            if (extension && equalsIgnoringAsciiCase(*extension, m_extension))
                defaultType = *type;
        }
    }

    void endElement(const XmlName&) override { }

    std::string overrideType;
    std::string defaultType;

private:
    std::string_view m_part;
    std::string_view m_extension;
};

} // namespace

// Builds the path as a stack of segments. A relative target starts from the source part's folder,
// "." and empty segments are dropped, and ".." pops one segment but never goes above the root. For
// example, source "word/document.xml" with "../media/a%20b.png" gives "media/a b.png", and
// "/word/x.xml" gives "word/x.xml".
std::string resolvePartName(std::string_view sourcePart, std::string_view target)
{
    std::string decoded = percentDecoded(target);
    std::vector<std::string> segments;
    auto push = [&](std::string_view path) {
        std::size_t at = 0;
        // Using <= means the last segment is taken even without a trailing slash; a find result of
        // npos is clamped to the path's size.
        while (at <= path.size()) {
            const std::size_t slash = std::min(path.find('/', at), path.size());
            const std::string_view segment = path.substr(at, slash - at);
            if (segment == "..") {
                if (!segments.empty())
                    segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.emplace_back(segment);
            }
            at = slash + 1;
        }
    };
    if (!decoded.starts_with('/')) {
        const std::size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos)
            push(sourcePart.substr(0, slash));
    }
    push(decoded);
    std::string part;
    for (const std::string& segment : segments)
        part.append(part.empty() ? "" : "/").append(segment);
    return part;
}

std::vector<Relationship> readRelationships(const ZipArchive& package, std::string_view sourcePart)
{
    const std::string partName = relationshipPartOf(sourcePart);
    std::vector<Relationship> relationships;
    const auto index = package.find(partName);
    // A source with no relationship part simply has no relationships.
    if (!index)
        return relationships;
    RelationshipsHandler handler(sourcePart, relationships);
    ZipEntryReader entry = package.open(*index);
    parseXml(partName, entry, handler);
    return relationships;
}

const Relationship* findRelationship(
    const std::vector<Relationship>& relationships, std::string_view typeName)
{
    for (const Relationship& relationship : relationships) {
        const std::string_view type = relationship.type;
        // Matches a whole last path segment only: "notes" does not match a type ending
        // "/footnotes". External relationships never match, and the first match in document order
        // wins.
        if (!relationship.external && type.size() > typeName.size() && type.ends_with(typeName)
            && type[type.size() - typeName.size() - 1] == '/')
            return &relationship;
    }
    return nullptr;
}

std::string contentTypeOf(const ZipArchive& package, std::string_view part)
{
    constexpr std::string_view kPartName = "[Content_Types].xml";
    const auto index = package.find(kPartName);
    // Without [Content_Types].xml, no part has a type.
    if (!index)
        return {};
    ContentTypesHandler handler(part);
    ZipEntryReader entry = package.open(*index);
    parseXml(kPartName, entry, handler);
    return handler.overrideType.empty() ? handler.defaultType : handler.overrideType;
}

} // namespace lindenmoor
