/*
 * Maps each element that can stand in o:DocumentProperties to the document property it fills, and
 * hands that table to the shared XML property reader. Dates and counts are marked with their text
 * kind; the other entries carry none.
 */
#include "word/html/office_properties.h"

#include "word/model/xml_property_reader.h"

namespace lindenmoor {

namespace {

using P = DocumentProperty;

// Several element names differ from the property they fill: Description fills Comments, LastAuthor
// fills LastSavedBy, and LastSaved fills Modified.
constexpr PropertyElement kElements[] = {
    {kOfficeNs, "Title", P::Title},
    {kOfficeNs, "Subject", P::Subject},
    {kOfficeNs, "Author", P::Author},
    {kOfficeNs, "Keywords", P::Keywords},
    {kOfficeNs, "Description", P::Comments},
    {kOfficeNs, "Category", P::Category},
    {kOfficeNs, "LastAuthor", P::LastSavedBy},
    {kOfficeNs, "Revision", P::Revision},
    {kOfficeNs, "Created", P::Created, PropertyText::Date},
    {kOfficeNs, "LastSaved", P::Modified, PropertyText::Date},
    {kOfficeNs, "Company", P::Company},
    {kOfficeNs, "Manager", P::Manager},
    {kOfficeNs, "Template", P::Template},
    {kOfficeNs, "Pages", P::Pages, PropertyText::Count},
    {kOfficeNs, "Words", P::Words, PropertyText::Count},
    {kOfficeNs, "Characters", P::Characters, PropertyText::Count},
    {kOfficeNs, "Lines", P::Lines, PropertyText::Count},
    {kOfficeNs, "Paragraphs", P::Paragraphs, PropertyText::Count},
};

} // namespace

void readOfficeProperties(
    std::string_view partName, std::string_view xml, DocumentProperties& properties)
{
    // No second element table is passed, and the container argument names o:DocumentProperties in
    // the Office namespace as the element the properties are read from.
    readXmlProperties(partName, xml, kElements, {}, properties,
        PropertyContainer{kOfficeNs, "DocumentProperties"});
}

} // namespace lindenmoor
