// Real documents read and laid out on several threads at once, as long runs read them: the
// texts, the lines and the reports must be those of reading one at a time. Built again with
// ThreadSanitizer (the tsan preset), where these tests look for data races in the readers,
// the font catalog and the read-ahead.

#include "extract/line_command.h"
#include "extract/line_numbers.h"
#include "extract/workspace.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/recording_observer.h"
#include "word/document_text_provider.h"
#include "word/document_texts.h"

#include "common/reading_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace lindenmoor {
namespace {

using fixture::paragraph;
using Texts = std::vector<std::string>;

// Documents of every format, in several fonts and scripts (so the layout asks for fallback
// fonts), with damaged and missing ones among them.
class Folder {
public:
    Folder()
    {
        const char* const fonts[]
            = {"Calibri", "Cambria", "Arial", "Times New Roman", "Courier New"};
        const char* const words[] = {"plain words that wrap", "\xCE\xB1\xCE\xB2\xCE\xB3 greek",
            "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 east-asian",
            "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D hebrew"};
        for (int i = 0; i < 30; ++i) {
            const std::string font = fonts[i % std::size(fonts)];
            std::string body;
            for (int p = 0; p < 4 + i % 5; ++p) {
                std::string text;
                for (int w = 0; w < 8 + (i * p) % 17; ++w)
                    text += std::string(words[(i + p + w) % std::size(words)]) + " ";
                body += paragraph(text);
            }
            fixture::Docx docx{body};
            docx.styles = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"" + font
                + "\" w:hAnsi=\"" + font + "\" w:eastAsia=\"" + font + "\"/><w:sz w:val=\""
                + std::to_string(16 + 2 * (i % 6)) + "\"/></w:rPr></w:rPrDefault></w:docDefaults>";
            add("doc" + std::to_string(i) + ".docx", fixture::makeDocx(docx));
            if (i % 7 == 3) {
                add("damaged" + std::to_string(i) + ".docx", "PK\x03\x04 cut short");
                ++unreadable;
            }
            if (i % 9 == 4) {
                paths.push_back(m_folder.file("missing" + std::to_string(i) + ".docx"));
                ++unreadable;
            }
        }
        fixture::Doc doc{{{u"Word 97 text\rsecond paragraph\r"}}};
        doc.mainLength = 30;
        add("old.doc", fixture::makeDoc(doc));
        add("letter.rtf",
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear reader,\\par a letter.\\par}");
        add("notes.txt", "first line\r\nsecond line\r\n");
    }

    std::vector<std::string> paths;
    std::ptrdiff_t unreadable = 0;

private:
    void add(const std::string& name, const std::string& bytes)
    {
        fixture::writeFile(m_folder.file(name), bytes);
        paths.push_back(m_folder.file(name));
    }

    fixture::TemporaryFolder m_folder;
};

// Every text of a run (or "error: why" for a document that could not be read), in the order
// the run took them.
Texts takeAll(const Folder& folder, unsigned jobs, DocumentTexts::Content content)
{
    NativeTextProvider provider;
    Texts taken;
    DocumentTexts texts(folder.paths, provider, jobs, content);
    for (std::size_t i = 0; i < texts.count(); ++i) {
        DocumentRead document = texts.take(i);
        taken.push_back(document.read() ? std::move(document.text) : "error: " + document.failure);
    }
    return taken;
}

TEST(ThreadedReading, AnyNumberOfJobsGivesWhatOneAtATimeGives)
{
    const Folder folder;
    for (const auto content : {DocumentTexts::Content::Text, DocumentTexts::Content::Lines}) {
        const Texts one = takeAll(folder, 1, content);
        ASSERT_EQ(one.size(), folder.paths.size());
        EXPECT_EQ(std::count_if(one.begin(), one.end(),
                      [](const std::string& text) { return text.starts_with("error: "); }),
            folder.unreadable);
        EXPECT_EQ(takeAll(folder, 2, content), one);
        EXPECT_EQ(takeAll(folder, 8, content), one);
    }
}

// A run stopped part-way leaves its workers in the middle of documents: they must finish or
// stop cleanly, however far ahead they were.
TEST(ThreadedReading, StoppingMidRunLeavesNothingRunning)
{
    const Folder folder;
    NativeTextProvider provider;
    Workspace workspace(provider, 8);
    for (const std::string& path : folder.paths)
        workspace.documents().add(path);
    for (const std::size_t limit : {std::size_t{1}, std::size_t{3}, std::size_t{17}}) {
        const auto stopAt = [limit](std::size_t started) { return started == limit; };
        RecordingObserver reading;
        reading.stopWhen = stopAt;
        EXPECT_EQ(runLines(workspace, LineFilter::All, {}, reading).documentsTaken, limit);
        RecordingObserver layingOut;
        layingOut.stopWhen = stopAt;
        EXPECT_EQ(runLaidOutLines(workspace, layingOut).documentsTaken, limit);
    }
}

// Documents by name, each taking as many MiB as its name says ("big:40") while it is read, a
// little while, so that reads overlap. "oom-once" runs out of memory on its first read.
class MemoryHungryProvider final : public DocumentTextProvider {
public:
    bool canStart() override { return true; }
    bool isRunning() override { return false; }
    bool concurrent() const override { return true; }
    DocumentText documentText(const std::string& path, TextParts) override
    {
        if (path.starts_with("oom-once") && !m_ranOutOnce.exchange(true))
            throw std::bad_alloc();
        const std::size_t mebibytes = std::stoul(path.substr(path.find(':') + 1));
        BudgetedBytes memory(mebibytes << 20);
        std::size_t seen = ReadingBudget::current() ? m_ceiling.inUse() : 0;
        for (std::size_t peak = m_peak; seen > peak && !m_peak.compare_exchange_weak(peak, seen);)
            ;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return {path, {}};
    }
    std::string documentLines(const std::string& path, std::size_t) override { return path; }

    explicit MemoryHungryProvider(const MemoryCeiling& ceiling)
        : m_ceiling(ceiling)
    {
    }
    std::size_t peak() const { return m_peak; }

private:
    const MemoryCeiling& m_ceiling;
    std::atomic<std::size_t> m_peak{0};
    std::atomic<bool> m_ranOutOnce{false};
};

// However many documents are read at once, they hold no more than the run's ceiling, and each
// gives what it gives read alone: one that needs more than the ceiling fails, whatever is read
// beside it; those that only fit alone are read alone.
TEST(ThreadedReading, DocumentsShareOneCeilingAndGiveWhatTheyGiveAlone)
{
    const std::vector<std::string> paths{"a:40", "b:40", "c:10", "too-large:70", "d:40", "e:20",
        "f:50", "g:5", "h:30", "oom-once:1", "i:40"};
    Texts alone;
    for (const unsigned jobs : {1u, 2u, 4u, 16u}) {
        MemoryCeiling ceiling(std::size_t{64} << 20);
        MemoryHungryProvider provider(ceiling);
        DocumentTexts texts(
            paths, provider, jobs, DocumentTexts::Content::Text, {}, kEveryLine, &ceiling);
        Texts taken;
        for (std::size_t i = 0; i < texts.count(); ++i) {
            DocumentRead document = texts.take(i);
            taken.push_back(document.read() ? document.text : "error: " + document.failure);
        }
        EXPECT_LE(provider.peak(), ceiling.capacity()) << jobs << " jobs";
        EXPECT_EQ(ceiling.inUse(), 0u) << jobs << " jobs";
        if (jobs == 1) {
            alone = taken;
            EXPECT_EQ(taken[3],
                "error: The document takes more memory to read than the limit of 64 MiB for a "
                "document");
            EXPECT_EQ(taken[9], "error: Out of memory"); // alone, running out is final
            continue;
        }
        alone[9] = "oom-once:1"; // beside others, it was read again alone
        EXPECT_EQ(taken, alone) << jobs << " jobs";
    }
}

} // namespace
} // namespace lindenmoor
