/*
 * Tests addWordFiles, which asks the platform for file names through a multi-select open dialog
 * and appends each chosen path to a DocumentList. Each run() makes a StepReport for the button's
 * procedure that reports through the fake platform and consumes one queued dialog answer, with an
 * empty answer standing for cancel. A failure injected with failNext must come back as a single
 * warning message box.
 */
#include "app/add_word_files.h"

#include "common/messages.h"
#include "common/step_report.h"
#include "documents/document_list.h"
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

struct AddWordFiles : ::testing::Test {
    FakePlatform platform;
    DocumentList documents;

    // Each call uses the next queued entry of openAnswers, so a test queues one answer per run.
    void run()
    {
        StepReport report(procedureName("Form1", "PushButton1_Click"), reportThrough(platform));
        addWordFiles(platform, documents, report);
    }

    // The text of every entry in list order, so the result can be compared with one vector.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < documents.count(); ++i)
            texts.push_back(documents.text(i));
        return texts;
    }
};

TEST_F(AddWordFiles, AsksWithTheDialogsTitleAndFilters)
{
    // An empty answer, so the dialog is still opened and recorded.
    platform.openAnswers.push_back({});
    run();
    ASSERT_EQ(platform.openDialogs.size(), 1u);
    EXPECT_EQ(
        platform.openDialogs[0].title, "Add File(s) - Use Ctrl & Shift to select multiple files");
    // Word documents first, every file last; each other kind the program reads between them.
    const std::string& filter = platform.openDialogs[0].filter;
    // The filter string alternates description and pattern, separated by '|'.
    EXPECT_TRUE(filter.starts_with("Word Documents (*.do*)|*.do*|")) << filter;
    EXPECT_TRUE(filter.ends_with("|All Files (*.*)|*.*")) << filter;
    for (const char* pattern : {"*.docx", "*.rtf", "*.odt", "*.fodt", "*.xml", "*.html", "*.mht"})
        EXPECT_NE(filter.find(pattern), std::string::npos) << pattern;
}

TEST_F(AddWordFiles, AddsEveryChosenFileInTheDialogsOrder)
{
    documents.add("/earlier.doc");
    platform.openAnswers.push_back({"/home/u/one.docx"});
    platform.openAnswers.push_back({"/home/u/c.doc", "/home/u/a.doc", "/home/u/b.doc"});
    platform.openAnswers.push_back({"/a.doc", "/b.doc"}); // the root folder: one separator
    platform.openAnswers.push_back({"/home/u/one.docx"});
    run();
    run();
    run();
    run();
    // The chosen order is kept without sorting, earlier entries stay, and a path chosen twice is
    // listed twice.
    EXPECT_EQ(entries(),
        (std::vector<std::string>{"/earlier.doc", "/home/u/one.docx", "/home/u/c.doc",
            "/home/u/a.doc", "/home/u/b.doc", "/a.doc", "/b.doc", "/home/u/one.docx"}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(AddWordFiles, CancelChangesNothingAndSaysNothing)
{
    documents.add("/kept.doc");
    platform.openAnswers.push_back({});
    run();
    EXPECT_EQ(entries(), (std::vector<std::string>{"/kept.doc"}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(AddWordFiles, ADialogThatFailsIsReportedAtItsStep)
{
    // The next openFileNames call fails with this text, and no file must be added.
    platform.failNext("openFileNames", "The file dialog could not be opened");
    run();
    EXPECT_EQ(documents.count(), 0u);
    ASSERT_EQ(platform.messages.size(), 1u);
    const MessageBoxRequest& box = platform.messages[0];
    EXPECT_EQ(box.title, "Application Error");
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    // The message starts with the failure text, then names the procedure and the step where it
    // happened.
    EXPECT_EQ(box.text,
        "The file dialog could not be opened\r\n"
        "in Moorfield11/7/2013.Form1.PushButton1_Click at line 108\r\r"
        "Please email screenshot of this message to support@lindenmoor.org");
}

} // namespace
} // namespace lindenmoor
