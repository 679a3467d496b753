/*
 * Turns a .docx zip into a single flat XML package. Every part except [Content_Types].xml becomes
 * a pkg:part carrying its name and content type, with XML inline and anything else base64-encoded
 * by base64Of.
 */
#include "samples/flat_package_writer.h"

#include "word/docx/opc_package.h"
#include "word/shared/zip_archive.h"

namespace lindenmoor::samples {

namespace {

std::string base64Of(std::string_view bytes)
{
    constexpr std::string_view kAlphabet
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        unsigned bits = static_cast<unsigned char>(bytes[at]) << 16;
        if (at + 1 < bytes.size())
            bits |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (at + 2 < bytes.size())
            bits |= static_cast<unsigned char>(bytes[at + 2]);
        // Each 3-byte group gives 4 characters, and character i is written only when byte i-1
        // exists, so a last group of one byte yields two characters and "==".
        for (std::size_t i = 0; i < 4; ++i)
            out += at + i <= bytes.size() + (i == 0) ? kAlphabet[(bits >> (18 - 6 * i)) & 63] : '=';
        // The group at offset 54 of each 57 bytes closes a 76-character line, which ends in CRLF.
        if (at % 57 == 54)
            out += "\r\n";
    }
    return out;
}

} // namespace

std::string flatPackageOf(const std::string& docx)
{
    const ZipArchive package(docx);
    std::string flat
        = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
          "<?mso-application progid=\"Word.Document\"?>\r\n"
          "<pkg:package xmlns:pkg=\"http://schemas.microsoft.com/office/2006/xmlPackage\">";
    for (std::uint64_t index = 0; index < package.entryCount(); ++index) {
        const std::string name = package.open(index).name();
        // Skipped because each part carries its own content type.
        if (name == "[Content_Types].xml")
            continue;
        std::string content = package.readAll(index);
        const std::string type = contentTypeOf(package, name);
        flat += "<pkg:part pkg:name=\"/" + name + "\" pkg:contentType=\"" + type + "\">";
        if (type.ends_with("xml")) {
            // The XML declaration is dropped because one cannot appear inside pkg:xmlData.
            if (content.starts_with("<?xml"))
                content.erase(0, content.find("?>") + 2);
            flat += "<pkg:xmlData>" + content + "</pkg:xmlData>";
        } else {
            flat += "<pkg:binaryData>" + base64Of(content) + "</pkg:binaryData>";
        }
        flat += "</pkg:part>";
    }
    return flat + "</pkg:package>";
}

} // namespace lindenmoor::samples
