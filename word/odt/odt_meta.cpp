/*
 * Reads an OpenDocument text's metadata into DocumentProperties. Two tables map the meta part's
 * elements and its document-statistic attributes to properties, and readXmlProperties reads them
 * from under office:meta. The package version first checks the package and then reads meta.xml.
 * The flat version reads the whole document.
 */
#include "word/odt/odt_meta.h"

#include "common/reading_budget.h"
#include "word/model/xml_property_reader.h"
#include "word/odt/odt_reader.h"
#include "word/shared/zip_archive.h"

namespace lindenmoor {

namespace {

constexpr std::string_view kMeta = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
// This is the Dublin Core namespace, the same string as odf::kDublinCoreNs.
constexpr std::string_view kElements = "http://purl.org/dc/elements/1.1/";

using P = DocumentProperty;

constexpr PropertyContainer kOfficeMeta{"urn:oasis:names:tc:opendocument:xmlns:office:1.0", "meta"};

// dc:creator is the last person to save the file, and meta:initial-creator is the author. The two
// dates are read as date text.
constexpr PropertyElement kMetaElements[] = {
    {kElements, "title", P::Title},
    {kElements, "subject", P::Subject},
    {kElements, "description", P::Comments},
    {kMeta, "keyword", P::Keywords},
    {kMeta, "initial-creator", P::Author},
    {kElements, "creator", P::LastSavedBy},
    {kMeta, "creation-date", P::Created, PropertyText::Date},
    {kElements, "date", P::Modified, PropertyText::Date},
    {kMeta, "editing-cycles", P::Revision},
    {kMeta, "generator", P::Application},
};

// All four counts are attributes of the single meta:document-statistic element.
constexpr PropertyAttribute kStatistics[] = {
    {kMeta, "document-statistic", kMeta, "page-count", P::Pages},
    {kMeta, "document-statistic", kMeta, "word-count", P::Words},
    {kMeta, "document-statistic", kMeta, "character-count", P::Characters},
    {kMeta, "document-statistic", kMeta, "paragraph-count", P::Paragraphs},
};

} // namespace

DocumentProperties readOpenDocumentProperties(const ZipArchive& package)
{
    // Throws if the package is not a text document or a template, or if its manifest shows
    // encryption.
    checkOpenDocumentPackage(package); // a text document, not encrypted
    DocumentProperties properties;
    // A package without meta.xml gives empty properties, not an error.
    const auto index = package.find("meta.xml");
    if (!index)
        return properties;
    BudgetedBytes memory;
    const std::string bytes = package.readAll(*index, &memory);
    readXmlProperties("meta.xml", bytes, kMetaElements, kStatistics, properties, kOfficeMeta);
    return properties;
}

DocumentProperties readFlatOpenDocumentProperties(std::string_view bytes)
{
    DocumentProperties properties;
    // No package check is done here; "the document" is the name the parser reports.
    readXmlProperties("the document", bytes, kMetaElements, kStatistics, properties, kOfficeMeta);
    return properties;
}

} // namespace lindenmoor
