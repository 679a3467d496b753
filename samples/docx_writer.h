#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::samples {

// A zip archive holding entries (name, content), built in memory.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries);

// The parts of a small WordprocessingML package; each holds the inner XML of its part, with
// the prefix w bound to the WordprocessingML namespace (and r, mc, m to theirs).
struct Docx {
    std::string body = {}; // inside w:body
    std::string footnotes = {}; // inside w:footnotes; no footnotes part when empty
    std::string styles = {}; // inside w:styles; no styles part when empty
    std::string numbering = {}; // inside w:numbering; no numbering part when empty
    std::string settings = {}; // inside w:settings; no settings part when empty
    std::string theme = {}; // the whole theme part; none when empty
    std::string section = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"; // inside the body's w:sectPr
    bool strict = false; // the strict namespaces instead of the transitional ones
    // Parts the main part imports (w:altChunk r:id="id"): name under word/, type, bytes.
    struct Import {
        std::string id;
        std::string name;
        std::string contentType;
        std::string bytes;
    };
    std::vector<Import> imports = {};
    // Header and footer parts, word/<id>.xml, that sections refer to by relationship id.
    struct HeaderFooter {
        std::string id;
        bool header;
        std::string content; // inside w:hdr or w:ftr
    };
    std::vector<HeaderFooter> headersFooters = {};
    // Hyperlink relationships of the main part: id, an address outside the file.
    std::vector<std::pair<std::string, std::string>> hyperlinks = {};
    std::string endnotes = {}; // inside w:endnotes; no endnotes part when empty
    std::string comments = {}; // inside w:comments; no comments part when empty
    // Inside cp:coreProperties (cp, dc, dcterms and xsi bound) and inside the extended
    // properties' Properties element; no part when empty.
    std::string coreProperties = {};
    std::string appProperties = {};
    std::string mainPart = "word/document.xml";
    std::string mainContentType
        = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
};

std::string makeDocx(const Docx& docx);

// A paragraph holding one run of text.
std::string paragraph(const std::string& text);

} // namespace lindenmoor::samples
