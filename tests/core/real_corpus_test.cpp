// Reads every document of the shared collection of real documents, when the collection is
// there (it lies beside the repository, not in it): each must give text close to what other
// programs read from it, or be refused for a reason this test expects.
//
// Closeness is the overlap of words: both texts cut into lower-cased words, the words both
// hold (as often as both hold them) over the words either holds. Each reference program has
// rules of its own (footnotes, list labels, field results), so a document's score is its best
// against the references it has. A document scoring under its format's floor fails, and so
// does a refusal that is not on the list of expected ones (or an expected one that reads).

#include "common/error.h"
#include "word/document_reader.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace lindenmoor {
namespace {

namespace fs = std::filesystem;

std::string lowerExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The format a document's score is held to; empty for files that are not documents.
std::string formatOf(const fs::path& path)
{
    const std::string extension = lowerExtension(path);
    if (extension == ".docx" || extension == ".docm" || extension == ".dotx"
        || extension == ".dotm")
        return "docx";
    if (extension == ".doc" || extension == ".dot")
        return "doc";
    if (extension == ".rtf")
        return "rtf";
    if (extension == ".odt" || extension == ".ott" || extension == ".fodt")
        return "odt";
    return {};
}

// The lowest score a document of each format may have, and the lowest median. Set from the
// readers' figures on the collection: a little under each format's worst document, leaving
// out the few listed below.
const std::map<std::string, double> kFloors = {
    {"docx", 0.70},
    {"doc", 0.65},
    {"rtf", 0.60},
    {"odt", 0.65},
};
constexpr double kMedianFloor = 0.97;

// Documents whose text is rightly further from the references (text boxes, endnotes and
// comments are not read, tracked moves and deletions read as the final document, a field
// whose result is never stored, pictures only, hidden text the references keep), each held
// to a floor a little under its score.
const std::map<std::string, double> kOwnFloors = {
    {"mammoth/endnotes.docx", 0.00},
    {"mammoth/footnote-hyperlink.docx", 0.25},
    {"mammoth/footnotes.docx", 0.60},
    {"mammoth/text-box.docx", 0.00},
    {"open-xml-sdk/TestDataStorage/O14ISOStrict/Word/customXmlDelRangeStart-Custom XML Markup "
     "Deletion Start-val-author-special-chars.docx",
        0.60},
    {"open-xml-sdk/TestDataStorage/O14ISOStrict/Word/textDirection-Paragraph Text Flow "
     "Direction-val-tbRl.docx",
        0.10},
    {"open-xml-sdk/TestDataStorage/O15Conformance/WD/CommentExTest/Comments-Sample-15-12-01/"
     "Comment042.docx",
        0.25},
    {"open-xml-sdk/TestDataStorage/v2FxTestFiles/wordprocessing/footnote & endnote/ftEdNote.docx",
        0.55},
    {"open-xml-sdk/TestDataStorage/v2FxTestFiles/wordprocessing/table/TableFntEdnt/"
     "TableFntEdnt.docx",
        0.35},
    {"open-xml-sdk/TestDataStorage/v2FxTestFiles/wordprocessing/textbox/textBox-2.docx", 0.00},
    {"pandoc/docx/notes.docx", 0.50},
    {"pandoc/docx/paragraph_insertion_deletion.docx", 0.45},
    {"pandoc/odt/odt/hiddenTextByStyle.odt", 0.00},
    {"pandoc/rtf/table_nested_malformed_itap.rtf", 0.25},
    {"poi/document/Bug41898.doc", 0.00},
    {"poi/document/Bug47731.doc", 0.00},
    {"poi/document/Tika-792.docx", 0.00},
    {"poi/document/endingnote.doc", 0.45},
    {"poi/document/footnote.doc", 0.50},
    {"tika/microsoft-module/testWORD_phonetic.doc", 0.00},
};

// Documents refused, by path under the collection, with what the refusal says: encrypted,
// damaged or cut short, older than Word 6.0, other programs' files.
const std::map<std::string, std::string> kExpectedRefusals = {
    {"format-corpus/office-examples/Old Word file/NEWSSLID.DOC",
        "Not a Word document: the file is a document of Word for Windows 1 or 2, which is too old "
        "to read"},
    {"format-corpus/office/wordprocessing/IBM_DisplayWrite/testIBMDisplayWrite42.doc",
        "Not a Word document: the file is a binary file, not a document"},
    {"format-corpus/office/wordprocessing/WordPerfect51/testWordPerfect_51_52.doc",
        "Not a Word document: the file is a binary file, not a document"},
    {"open-xml-sdk/TestDataStorage/v2FxTestFiles/wordprocessing/protected/document with "
     "password.docx",
        "The document is password-protected"},
    {"poi/document/PasswordProtected.doc", "The document is password-protected"},
    {"poi/document/bug53475-password-is-pass.docx", "The document is password-protected"},
    {"poi/document/clusterfuzz-testcase-minimized-POIHWPFFuzzer-5074346559012864.doc",
        "Not a Word document: the compound file holds no Word 97-2003 document"},
    {"poi/document/clusterfuzz-testcase-minimized-POIHWPFFuzzer-6610789829836800.doc",
        "The document is damaged: a character formatting page is out of shape"},
    {"poi/document/clusterfuzz-testcase-minimized-POIXWPFFuzzer-4959857092198400.docx",
        "The document is damaged: not a readable zip archive (Zip archive inconsistent)"},
    {"poi/document/crash-517626e815e0afa9decd0ebb6d1dee63fb9907dd.docx",
        "The document is damaged: not a readable zip archive (Not a zip archive)"},
    {"poi/document/password_password_cryptoapi.doc", "The document is password-protected"},
    {"poi/document/password_tika_binaryrc4.doc", "The document is password-protected"},
    {"poi/document/truncated62886.docx",
        "The document is damaged: not a readable zip archive (Not a zip archive)"},
    {"poi/document/word2.doc",
        "Not a Word document: the file is a document of Word for Windows 1 or 2, which is too old "
        "to read"},
    {"tika/microsoft-module/casing/protected_normal_case.docx",
        "The document is password-protected"},
    {"tika/microsoft-module/testBinControlWord.rtf",
        "The document is damaged: the RTF ends before its groups close (the file is cut short)"},
    {"tika/microsoft-module/testWORD_truncated.docx",
        "The document is damaged: not a readable zip archive (Not a zip archive)"},
    {"tika/miscoffice-module/testODTEncrypted.odt", "The document is password-protected"},
};

using WordCounts = std::unordered_map<std::string, int>;

WordCounts wordsOf(std::string_view text)
{
    WordCounts counts;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            ++counts[word];
        word.clear();
    };
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size());) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
        if (c < 0 || !u_isalnum(c)) {
            flush();
            continue;
        }
        char encoded[4];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(encoded, length, u_tolower(c));
        word.append(encoded, static_cast<std::size_t>(length));
    }
    flush();
    return counts;
}

double overlap(const WordCounts& ours, const WordCounts& reference)
{
    long shared = 0;
    long either = 0;
    for (const auto& [word, count] : ours) {
        const auto found = reference.find(word);
        const int other = found == reference.end() ? 0 : found->second;
        shared += std::min(count, other);
        either += std::max(count, other);
    }
    for (const auto& [word, count] : reference)
        if (!ours.contains(word))
            either += count;
    return either == 0 ? 1.0 : static_cast<double>(shared) / static_cast<double>(either);
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The best score of text against the reference texts made for the document at relative.
std::optional<double> bestScore(
    const std::string& text, const fs::path& references, const std::string& relative)
{
    const WordCounts ours = wordsOf(text);
    std::optional<double> best;
    for (const char* tool : {"pandoc", "antiword", "catdoc", "soffice"}) {
        const fs::path reference = references / (relative + "." + tool + ".txt");
        if (!fs::is_regular_file(reference))
            continue;
        const WordCounts theirs = wordsOf(readText(reference));
        if (theirs.empty())
            continue;
        const double score = overlap(ours, theirs);
        best = std::max(best.value_or(0.0), score);
    }
    return best;
}

TEST(RealDocuments, ReadCloseToOtherProgramsOrAreRefusedAsExpected)
{
    const fs::path corpus = LINDENMOOR_REAL_CORPUS;
    const fs::path references = corpus.parent_path() / "real-ref";
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no collection of real documents at " << corpus;
    std::map<std::string, std::vector<double>> scores;
    std::set<std::string> refused;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string format = formatOf(entry.path());
        if (!entry.is_regular_file() || format.empty())
            continue;
        const std::string relative = fs::relative(entry.path(), corpus).generic_string();
        try {
            const std::string text = readDocumentText(entry.path().string()).text;
            EXPECT_FALSE(kExpectedRefusals.contains(relative)) << relative << " now reads";
            // Every part asked for reads too, and only adds to the text.
            try {
                const std::string everything
                    = readDocumentText(entry.path().string(), TextParts::all()).text;
                EXPECT_GE(everything.size(), text.size()) << relative;
            } catch (const Error& error) {
                ADD_FAILURE() << relative << " is refused with every part: " << error.what();
            }
            const std::optional<double> score = bestScore(text, references, relative);
            if (!score)
                continue;
            scores[format].push_back(*score);
            const auto own = kOwnFloors.find(relative);
            EXPECT_GE(*score, own == kOwnFloors.end() ? kFloors.at(format) : own->second)
                << relative;
        } catch (const Error& error) {
            refused.insert(relative);
            const auto expected = kExpectedRefusals.find(relative);
            if (expected == kExpectedRefusals.end())
                ADD_FAILURE() << relative << " is refused: " << error.what();
            else
                EXPECT_TRUE(std::string_view(error.what()).starts_with(expected->second))
                    << relative << ": " << error.what();
        }
    }
    for (const auto& [relative, why] : kExpectedRefusals)
        EXPECT_TRUE(fs::exists(corpus / relative)) << relative << " is gone from the collection";
    for (auto& [format, list] : scores) {
        std::sort(list.begin(), list.end());
        const double median = list[list.size() / 2];
        EXPECT_GE(median, kMedianFloor) << format;
        std::cout << "Real documents, " << format << ": " << list.size() << " read; score lowest "
                  << list.front() << ", median " << median << "\n";
    }
    std::cout << "Real documents refused as expected: " << refused.size() << "\n";
}

} // namespace
} // namespace lindenmoor
