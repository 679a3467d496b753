// Reads every Word document of the shared collection of real documents, when the collection
// is there: each must give text or a clear reason, never a crash or a hang.

#include "common/error.h"
#include "word/document_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace lindenmoor {
namespace {

namespace fs = std::filesystem;

bool isWordDocumentName(const fs::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".docx" || extension == ".docm" || extension == ".dotx"
        || extension == ".dotm" || extension == ".doc" || extension == ".dot" || extension == ".rtf"
        || extension == ".odt" || extension == ".ott" || extension == ".fodt";
}

TEST(RealDocuments, EveryDocumentReadsOrSaysWhyNot)
{
    const fs::path corpus = LINDENMOOR_REAL_CORPUS;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no collection of real documents at " << corpus;
    int read = 0;
    int refused = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || !isWordDocumentName(entry.path()))
            continue;
        try {
            const std::string text = readDocumentText(entry.path().string());
            EXPECT_FALSE(text.empty()) << entry.path();
            ++read;
        } catch (const Error& error) {
            EXPECT_GT(std::string(error.what()).size(), 10u) << entry.path();
            ++refused;
        }
    }
    std::cout << "Real documents: " << read << " read, " << refused << " refused with a reason\n";
    EXPECT_GT(read, 0);
}

} // namespace
} // namespace lindenmoor
