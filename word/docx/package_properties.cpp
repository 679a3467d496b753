/*
 * Reads the core and extended document properties of a WordprocessingML package. It first checks
 * for a word-processing main part, then reads the package-level relationships to locate each
 * properties part. The known elements of both parts are read into one DocumentProperties through
 * readXmlProperties.
 */
#include "word/docx/package_properties.h"

#include "common/reading_budget.h"
#include "word/docx/docx_reader.h"
#include "word/docx/opc_package.h"
#include "word/model/xml_property_reader.h"
#include "word/shared/zip_archive.h"

namespace lindenmoor {

namespace {

constexpr std::string_view kCore
    = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr std::string_view kElements = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kTerms = "http://purl.org/dc/terms/";
constexpr std::string_view kExtended
    = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr std::string_view kStrictExtended
    = "http://purl.oclc.org/ooxml/officeDocument/extendedProperties";

using P = DocumentProperty;

// Core properties mix three namespaces: Dublin Core elements, Dublin Core terms for the two dates,
// and the core-properties namespace itself.
constexpr PropertyElement kCoreElements[] = {
    {kElements, "title", P::Title},
    {kElements, "subject", P::Subject},
    {kElements, "creator", P::Author},
    {kCore, "keywords", P::Keywords},
    {kElements, "description", P::Comments},
    {kCore, "category", P::Category},
    {kCore, "lastModifiedBy", P::LastSavedBy},
    {kCore, "revision", P::Revision},
    {kTerms, "created", P::Created, PropertyText::Date},
    {kTerms, "modified", P::Modified, PropertyText::Date},
};

// The same elements in the transitional and the strict namespace.
constexpr PropertyElement kExtendedElements[] = {
    {kExtended, "Application", P::Application},
    {kExtended, "Company", P::Company},
    {kExtended, "Manager", P::Manager},
    {kExtended, "Template", P::Template},
    {kExtended, "Pages", P::Pages, PropertyText::Count},
    {kExtended, "Words", P::Words, PropertyText::Count},
    {kExtended, "Characters", P::Characters, PropertyText::Count},
    {kExtended, "Lines", P::Lines, PropertyText::Count},
    {kExtended, "Paragraphs", P::Paragraphs, PropertyText::Count},
    {kStrictExtended, "Application", P::Application},
    {kStrictExtended, "Company", P::Company},
    {kStrictExtended, "Manager", P::Manager},
    {kStrictExtended, "Template", P::Template},
    {kStrictExtended, "Pages", P::Pages, PropertyText::Count},
    {kStrictExtended, "Words", P::Words, PropertyText::Count},
    {kStrictExtended, "Characters", P::Characters, PropertyText::Count},
    {kStrictExtended, "Lines", P::Lines, PropertyText::Count},
    {kStrictExtended, "Paragraphs", P::Paragraphs, PropertyText::Count},
};

// The part the package's relationship of that type (or its strict name) names, else the
// usual one.
std::string propertiesPart(const std::vector<Relationship>& relationships, std::string_view type,
    std::string_view strictType, std::string_view usual)
{
    // The transitional type name is tried first, then the strict one. With neither, the usual path
    // is used, and readPart skips it when it is absent.
    const Relationship* relationship = findRelationship(relationships, type);
    if (!relationship)
        relationship = findRelationship(relationships, strictType);
    return relationship ? relationship->target : std::string(usual);
}

void readPart(const ZipArchive& package, const std::string& part,
    std::span<const PropertyElement> elements, DocumentProperties& properties)
{
    // A part missing from the package leaves properties as they are.
    const auto index = package.find(part);
    if (!index)
        return;
    BudgetedBytes memory;
    const std::string bytes = package.readAll(*index, &memory);
    readXmlProperties(part, bytes, elements, {}, properties);
}

} // namespace

DocumentProperties readPackageProperties(const ZipArchive& package)
{
    // Called only for its check; the returned value is not used.
    wordprocessingMainPart(package); // a Word document, not a workbook or a presentation
    // The empty source part means the package's own _rels/.rels.
    const std::vector<Relationship> relationships = readRelationships(package, "");
    DocumentProperties properties;
    readPart(package,
        propertiesPart(relationships, "core-properties", "coreProperties", "docProps/core.xml"),
        kCoreElements, properties);
    // Both parts fill the same properties object, core first.
    readPart(package,
        propertiesPart(
            relationships, "extended-properties", "extendedProperties", "docProps/app.xml"),
        kExtendedElements, properties);
    return properties;
}

} // namespace lindenmoor
