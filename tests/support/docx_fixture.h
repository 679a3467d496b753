#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::fixture {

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
    std::string endnotes = {}; // inside w:endnotes; no endnotes part when empty
    std::string comments = {}; // inside w:comments; no comments part when empty
    std::string mainPart = "word/document.xml";
    std::string mainContentType
        = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
};

std::string makeDocx(const Docx& docx);

// A paragraph holding one run of text.
std::string paragraph(const std::string& text);

// Writes bytes to path, creating or replacing the file.
void writeFile(const std::string& path, const std::string& bytes);
// The whole content of the file at path; empty when there is none.
std::string readFile(const std::string& path);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const noexcept { return m_path; }
    // path + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

} // namespace lindenmoor::fixture
