/*
 * Turns each object a document embeds into text, or into words saying what it is.
 * describeEmbeddedObject matches the object's kind against known ProgID and media-type prefixes,
 * and then matches its name against file endings. EmbeddedDocuments::read counts each object with
 * bytes toward the limits that takesMore checks. A compound file is unwrapped into the document it
 * holds: a Word binary document, a Package stream, or a file packed in Ole10Native. OpenDocument
 * content, text named .txt, and other recognised documents are then read with a builder that hands
 * nested objects back to this same reader. An Error becomes the description with its reason,
 * except when the package is not a Word document.
 */
#include "word/embedded_objects.h"

#include "common/error.h"
#include "common/reading_budget.h"
#include "common/text.h"
#include "word/document_format.h"
#include "word/document_reader.h"
#include "word/odt/odt_reader.h"
#include "word/shared/compound_file.h"
#include "word/shared/little_endian.h"
#include "word/shared/read_errors.h"
#include "word/shared/xml_parser.h"

#include <optional>

namespace lindenmoor {

namespace {

struct KnownKind {
    std::string_view prefix; // of a ProgID or a media type, lower-cased
    std::string_view words;
};

// Matched in order with starts_with, so the first prefix that fits wins, and narrower prefixes sit
// before the broader ones they begin with. For example, "Excel.Chart.8" lowers to "excel.chart.8"
// and stops at "Excel chart" before reaching "excel.".
constexpr KnownKind kKinds[] = {
    {"word.picture", "picture"},
    {"word.", "Word document"},
    {"excel.chart", "Excel chart"},
    {"excel.", "Excel worksheet"},
    {"powerpoint.slide", "PowerPoint slide"},
    {"powerpoint.", "PowerPoint presentation"},
    {"visio.", "Visio drawing"},
    {"equation.", "equation"},
    {"mathtype", "equation"},
    {"msgraph.", "chart"},
    {"msdraw", "drawing"},
    {"msphotoed", "picture"},
    {"acroexch.", "PDF document"},
    {"paint.picture", "picture"},
    {"pbrush", "picture"},
    {"package", "package"},
    {"application/vnd.oasis.opendocument.text", "OpenDocument text"},
    {"application/vnd.oasis.opendocument.spreadsheet", "spreadsheet"},
    {"application/vnd.oasis.opendocument.chart", "chart"},
    {"application/vnd.oasis.opendocument.formula", "formula"},
    {"application/vnd.oasis.opendocument.presentation", "presentation"},
    {"application/vnd.oasis.opendocument.graphics", "drawing"},
};

// Here prefix holds a name ending, matched with ends_with after the name is lower-cased.
constexpr KnownKind kExtensions[] = {
    {".docx", "Word document"},
    {".docm", "Word document"},
    {".doc", "Word document"},
    {".xlsx", "Excel worksheet"},
    {".xlsm", "Excel worksheet"},
    {".xlsb", "Excel worksheet"},
    {".xls", "Excel worksheet"},
    {".pptx", "PowerPoint presentation"},
    {".pptm", "PowerPoint presentation"},
    {".ppt", "PowerPoint presentation"},
    {".sldx", "PowerPoint slide"},
    {".vsdx", "Visio drawing"},
    {".vsd", "Visio drawing"},
    {".pdf", "PDF document"},
};

// Bytes past the first 4096 are not searched, so even a large object costs only a bounded look.
bool isOpenDocumentContent(std::string_view bytes)
{
    return bytes.substr(0, 4096).find("office:document-content") != std::string_view::npos;
}

// A file packed into an OLE Package object ("\1Ole10Native"): its size, 2, its label and
// path (strings ended by NUL), 4 bytes, a temporary path after its length, then the file's
// size and bytes.
struct PackedFile {
    std::string name;
    std::string_view bytes;
};

// Reading starts at 6, past the 4-byte size and the 2 that follows. Each zeroEnded call moves at
// just past a NUL. The next 4 bytes are skipped, then the temporary path's 4-byte length is read
// and skipped together with the path, and then the file's size is read. Any Error raised while
// reading, and a size larger than what is left, both give nullopt.
std::optional<PackedFile> packedFileOf(std::string_view native)
{
    try {
        std::size_t at = 6;
        const auto zeroEnded = [&] {
            const std::size_t end = native.find('\0', at);
            if (end == std::string_view::npos)
                throwDamaged("a packed file's name runs past its end");
            const std::string_view text = native.substr(at, end - at);
            at = end + 1;
            return text;
        };
        const std::string_view label = zeroEnded();
        zeroEnded(); // the path it was packed from
        at += 4;
        at += std::size_t{4} + le::u32(native, at, "a packed file's temporary path");
        const std::uint32_t size = le::u32(native, at, "a packed file's size");
        at += 4;
        // min keeps the subtraction from wrapping when at is past the end, in which case any
        // nonzero size fails. For example, with 100 bytes and at 40, a size of 60 fits and 61 does
        // not.
        if (size > native.size() - std::min(native.size(), at))
            return std::nullopt;
        return PackedFile{std::string(label), native.substr(at, size)};
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The document an OLE object's compound file holds: a Word binary document itself, a
// package in its "Package" stream (how Word embeds a newer document as an OLE object), or
// the file an OLE Package packs; nullopt for another object.
struct HeldDocument {
    std::string bytes; // empty: the compound file is the document
    std::string name; // of a packed file
};

// A WordDocument stream wins: the compound file is then itself the document and is read unchanged.
// Only without one is a Package stream tried, then an Ole10Native one. Streams are read under the
// caller's memory budget.
std::optional<HeldDocument> documentOfCompoundFile(std::string_view bytes, BudgetedBytes& memory)
{
    const CompoundFile file(bytes);
    if (file.hasStream("WordDocument"))
        return HeldDocument{};
    if (std::optional<std::string> package = file.readStream("Package", memory))
        return HeldDocument{std::move(*package), {}};
    const std::optional<std::string> native = file.readStream("\1Ole10Native", memory);
    if (!native)
        return std::nullopt;
    const std::optional<PackedFile> packed = packedFileOf(*native);
    if (!packed)
        return std::nullopt;
    return HeldDocument{std::string(packed->bytes), packed->name};
}

} // namespace

std::string describeEmbeddedObject(std::string_view kind, std::string_view name)
{
    const std::string lowered = asciiLowerCase(std::string(kind));
    for (const KnownKind& known : kKinds)
        if (lowered.starts_with(known.prefix))
            return std::string(known.words);
    const std::string loweredName = asciiLowerCase(std::string(name));
    for (const KnownKind& known : kExtensions)
        if (loweredName.ends_with(known.prefix))
            return std::string(known.words);
    return kind.empty() ? std::string("object") : std::string(kind);
}

DocumentTextBuilder::EmbeddedContent EmbeddedDocuments::read(const EmbeddedObject& object)
{
    std::string description = describeEmbeddedObject(object.kind, object.name);
    // An object without bytes is only described, and it is not counted toward the limits.
    if (object.bytes.empty())
        return {std::nullopt, description};
    ++m_objects;
    m_bytes += object.bytes.size();
    try {
        const ImportDepth nested; // embeddings inside one another, as deep as imports
        DocumentTextBuilder builder(m_parts);
        // Nested objects found while reading come back to this reader, so m_objects and m_bytes
        // cover the whole read.
        builder.setEmbeddedReader(this);
        std::string_view bytes = object.bytes;
        std::string_view name = object.name;
        BudgetedBytes memory;
        std::optional<HeldDocument> held;
        FileFormat format = sniffFormat(bytes).format;
        if (format == FileFormat::CompoundFile) {
            held = documentOfCompoundFile(bytes, memory);
            if (!held)
                return {std::nullopt, description};
            // Held bytes replace the view and are sniffed again. When they are empty, the compound
            // file is the document and keeps the CompoundFile format.
            if (!held->bytes.empty()) {
                bytes = held->bytes;
                format = sniffFormat(bytes).format;
            }
            // A packed file's own name drives the .txt test below and the description, as in "file
            // notes.txt".
            if (!held->name.empty()) {
                name = held->name;
                description = "file " + held->name;
            }
        }
        // An object sniffed as plain text is read only when its name ends in .txt. Any other is
        // left as its description.
        const bool plainText = asciiLowerCase(std::string(name)).ends_with(".txt");
        if (isOpenDocumentContent(bytes)) {
            // OpenDocument content given under a known kind other than text stays a description.
            // With no kind at all it is read as text.
            if (!object.kind.empty() && description != "OpenDocument text")
                return {std::nullopt, description}; // a chart, a spreadsheet...
            const auto handler = makeOpenDocumentContentHandler(builder);
            parseXml(object.name, bytes, *handler);
        } else if (format == FileFormat::Other || (format == FileFormat::PlainText && !plainText)) {
            return {std::nullopt, description};
        } else {
            readDocument(bytes, builder);
        }
        return {builder.finishDocument(), description};
    } catch (const Error& error) {
        const std::string reason = error.what();
        // A worksheet or a presentation in a package is no failure: it is what it is.
        if (reason.starts_with("Not a Word document"))
            return {std::nullopt, description};
        return {std::nullopt, description + " that could not be read: " + reason};
    }
}

} // namespace lindenmoor
