#include "word/document_reader.h"

#include "common/file_bytes.h"
#include "word/document_format.h"
#include "word/document_text_builder.h"
#include "word/docx_reader.h"
#include "word/plain_text_reader.h"
#include "word/read_errors.h"
#include "word/reader_limits.h"
#include "word/zip_archive.h"

namespace lindenmoor {

namespace {

void readPackage(std::string_view bytes, TextSink& sink)
{
    const ZipArchive package(bytes);
    if (package.contains("[Content_Types].xml") || package.contains("_rels/.rels")) {
        readWordprocessingML(package, sink);
        return;
    }
    if (package.contains("mimetype"))
        throw Error("OpenDocument files cannot be read yet");
    throwNotWordDocument("the file is a zip archive");
}

void readCompoundFile(std::string_view bytes)
{
    // A password-protected package keeps its content in this stream; names are UTF-16LE.
    constexpr std::string_view kEncryptedPackage(
        "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    if (bytes.find(kEncryptedPackage) != std::string_view::npos)
        throwProtected();
    throw Error("Word 97-2003 documents (.doc) cannot be read yet");
}

} // namespace

std::string documentTextFromBytes(std::string_view bytes)
{
    DocumentTextBuilder builder;
    const SniffedFormat sniffed = sniffFormat(bytes);
    switch (sniffed.format) {
    case FileFormat::Zip:
        readPackage(bytes, builder);
        break;
    case FileFormat::CompoundFile:
        readCompoundFile(bytes);
        break;
    case FileFormat::Rtf:
        throw Error("RTF documents cannot be read yet");
    case FileFormat::PlainText:
        readPlainText(bytes, builder);
        break;
    case FileFormat::Other:
        throwNotWordDocument("the file is " + sniffed.description);
    }
    return builder.finish();
}

std::string readDocumentText(const std::string& path)
{
    const std::string bytes = readFileBytes(path, limits::kMaxFileBytes);
    return documentTextFromBytes(bytes);
}

} // namespace lindenmoor
