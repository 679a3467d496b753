/*
 * Builds WordprocessingML packages in memory. makeDocx wraps each non-empty field of a Docx in its
 * root element and registers it in the content types or in one of two relationship files. It then
 * hands the list of (path, bytes) entries to makeZip, which writes them into a zip archive held in
 * a buffer. namespaces and relationship switch every URI between strict and transitional from the
 * one flag.
 */
#include "samples/docx_writer.h"

#include <zip.h>

#include <stdexcept>
#include <string_view>

namespace lindenmoor::samples {

namespace {

const char* const kTransitionalW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kStrictW = "http://purl.oclc.org/ooxml/wordprocessingml/main";
const char* const kTransitionalR
    = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kStrictR = "http://purl.oclc.org/ooxml/officeDocument/relationships";

// Binds w and r by the flag and mc, m and o to fixed URIs; the leading space lets callers append
// it straight after an element name, as in "<w:styles" + ns + ">".
std::string namespaces(bool strict)
{
    return std::string(" xmlns:w=\"") + (strict ? kStrictW : kTransitionalW) + "\" xmlns:r=\""
        + (strict ? kStrictR : kTransitionalR)
        + "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
          " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
          " xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
}

// The type is the chosen relationships namespace, a slash and the short name, so "styles" ends in
// relationships/styles under either flag.
std::string relationship(
    const std::string& id, const std::string& type, const std::string& target, bool strict)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + (strict ? kStrictR : kTransitionalR) + "/"
        + type + "\" Target=\"" + target + "\"/>";
}

} // namespace

std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that receives the archive's bytes when the archive is closed.
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("makeZip: cannot create an archive");
    // zip_close frees the archive and, without this extra reference, the source with it; keeping
    // it lets the written bytes be read back below.
    zip_source_keep(source);
    for (const auto& [name, content] : entries) {
        // With freep 0, libzip borrows content without copying or freeing it, and reads it only at
        // zip_close, so every entry must outlive that call.
        zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
        // A later entry with the same name replaces the earlier one instead of failing.
        if (zip_file_add(archive, name.c_str(), data, ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("makeZip: cannot add " + name);
    }
    if (zip_close(archive) < 0)
        throw std::runtime_error("makeZip: cannot write the archive");
    // After the close, the source holds the finished archive, and its stat size sizes the string
    // it is read into.
    zip_stat_t stat;
    zip_source_open(source);
    zip_source_stat(source, &stat);
    std::string bytes(stat.size, '\0');
    zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

std::string makeDocx(const Docx& docx)
{
    const std::string ns = namespaces(docx.strict);
    // Defaults give every .xml part application/xml, so only the main part (and later the imports)
    // get overrides with their own types.
    std::string types
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/"
        + docx.mainPart + "\" ContentType=\"" + docx.mainContentType
        + "\"/>"
          "</Types>";
    // Package relationships use fixed ids: rId1 for the main part, rId2 for core and rId3 for
    // extended properties.
    std::string packageRels
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + relationship("rId1", "officeDocument", docx.mainPart, docx.strict);
    std::vector<std::pair<std::string, std::string>> entries;
    if (!docx.coreProperties.empty()) {
        packageRels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                       "package/2006/relationships/metadata/core-properties\" "
                       "Target=\"docProps/core.xml\"/>";
        entries.emplace_back("docProps/core.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/"
            "metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
            "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                + docx.coreProperties + "</cp:coreProperties>");
    }
    if (!docx.appProperties.empty()) {
        packageRels
            += relationship("rId3", docx.strict ? "extendedProperties" : "extended-properties",
                "docProps/app.xml", docx.strict);
        entries.emplace_back("docProps/app.xml",
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                        "<Properties xmlns=\"")
                + (docx.strict ? "http://purl.oclc.org/ooxml/officeDocument/extendedProperties"
                               : "http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "extended-properties")
                + "\">" + docx.appProperties + "</Properties>");
    }
    packageRels += "</Relationships>";
    // Targets here resolve against the main part's folder, word/ by default. The fixed ids run
    // rId2 to rId8, so header, footer, hyperlink and import ids must differ from them and from
    // each other.
    std::string partRels
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    if (!docx.footnotes.empty()) {
        partRels += relationship("rId2", "footnotes", "footnotes.xml", docx.strict);
        entries.emplace_back(
            "word/footnotes.xml", "<w:footnotes" + ns + ">" + docx.footnotes + "</w:footnotes>");
    }
    if (!docx.endnotes.empty()) {
        partRels += relationship("rId7", "endnotes", "endnotes.xml", docx.strict);
        entries.emplace_back(
            "word/endnotes.xml", "<w:endnotes" + ns + ">" + docx.endnotes + "</w:endnotes>");
    }
    if (!docx.comments.empty()) {
        partRels += relationship("rId8", "comments", "comments.xml", docx.strict);
        entries.emplace_back(
            "word/comments.xml", "<w:comments" + ns + ">" + docx.comments + "</w:comments>");
    }
    // The id serves as both relationship id and file name: id "rId9" with header true gives
    // word/rId9.xml rooted at w:hdr.
    for (const Docx::HeaderFooter& part : docx.headersFooters) {
        const std::string root = part.header ? "w:hdr" : "w:ftr";
        partRels += relationship(
            part.id, part.header ? "header" : "footer", part.id + ".xml", docx.strict);
        entries.emplace_back(
            "word/" + part.id + ".xml", "<" + root + ns + ">" + part.content + "</" + root + ">");
    }
    if (!docx.styles.empty()) {
        partRels += relationship("rId3", "styles", "styles.xml", docx.strict);
        entries.emplace_back(
            "word/styles.xml", "<w:styles" + ns + ">" + docx.styles + "</w:styles>");
    }
    if (!docx.numbering.empty()) {
        partRels += relationship("rId4", "numbering", "numbering.xml", docx.strict);
        entries.emplace_back(
            "word/numbering.xml", "<w:numbering" + ns + ">" + docx.numbering + "</w:numbering>");
    }
    if (!docx.settings.empty()) {
        partRels += relationship("rId5", "settings", "settings.xml", docx.strict);
        entries.emplace_back(
            "word/settings.xml", "<w:settings" + ns + ">" + docx.settings + "</w:settings>");
    }
    if (!docx.theme.empty()) {
        partRels += relationship("rId6", "theme", "theme/theme1.xml", docx.strict);
        entries.emplace_back("word/theme/theme1.xml", docx.theme);
    }
    // External target mode stops readers from resolving the address as a part inside the package.
    for (const auto& [id, address] : docx.hyperlinks)
        partRels += "<Relationship Id=\"" + id + "\" Type=\""
            + (docx.strict ? kStrictR : kTransitionalR) + "/hyperlink\" Target=\"" + address
            + "\" TargetMode=\"External\"/>";
    std::string importTypes;
    for (const Docx::Import& import : docx.imports) {
        partRels += relationship(import.id, "aFChunk", import.name, docx.strict);
        entries.emplace_back("word/" + import.name, import.bytes);
        importTypes += "<Override PartName=\"/word/" + import.name + "\" ContentType=\""
            + import.contentType + "\"/>";
    }
    // "</Types>" is 8 characters, so the import overrides land just inside the closing tag.
    types.insert(types.size() - std::string_view("</Types>").size(), importTypes);
    partRels += "</Relationships>";
    // For word/document.xml, slash is 4, giving folder word/ and word/_rels/document.xml.rels.
    // With no slash, npos + 1 wraps to 0, so folder is empty and name is the whole path.
    const std::size_t slash = docx.mainPart.rfind('/');
    const std::string folder = docx.mainPart.substr(0, slash + 1);
    const std::string name = docx.mainPart.substr(slash + 1);
    entries.emplace_back("[Content_Types].xml", types);
    entries.emplace_back("_rels/.rels", packageRels);
    entries.emplace_back(folder + "_rels/" + name + ".rels", partRels);
    // The section properties always follow the caller's body content, as the body's last child.
    entries.emplace_back(docx.mainPart,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document"
            + ns + "><w:body>" + docx.body + "<w:sectPr>" + docx.section
            + "</w:sectPr></w:body></w:document>");
    return makeZip(entries);
}

// The text goes in unescaped, so it must already be valid XML character content; xml:space
// preserve keeps its leading and trailing spaces.
std::string paragraph(const std::string& text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

} // namespace lindenmoor::samples
