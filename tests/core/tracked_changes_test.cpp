/*
 * Reads sample documents in six formats (DOCX, RTF, word2003 XML, flat OpenDocument, HTML and the
 * notes/links cases) under three tracked-change views: final, original and marked. Each expects
 * the same kind of result. Final keeps insertions and drops deletions, original does the reverse,
 * and marked keeps both with "[+ +]" and "[- -]" around them. views() reads one byte string three
 * times with the same TextParts, changing only the view, so any difference between its three
 * results comes from the view alone.
 */
#include "word/document_reader.h"

#include "samples/docx_writer.h"

#include <gtest/gtest.h>

#include <array>

namespace lindenmoor {
namespace {

// The text of a document in the final, original and marked views.
std::array<std::string, 3> views(const std::string& bytes, TextParts parts = {})
{
    // The order Final, Original, Marked must match the order of the expected Views arrays.
    return {documentTextFromBytes(bytes, parts.withChangeView(ChangeView::Final)),
        documentTextFromBytes(bytes, parts.withChangeView(ChangeView::Original)),
        documentTextFromBytes(bytes, parts.withChangeView(ChangeView::Marked))};
}

using Views = std::array<std::string, 3>;

// In each format: "Keep " with "new " inserted after it and " old" deleted before the full
// stop, a paragraph whose deleted mark joins it to the next, and text moved from one
// paragraph to another (a deletion there, an insertion here).
const Views kKeepNewOld = {"Keep new this.\r", "Keep this old.\r", "Keep [+new +]this[- old-].\r"};

std::string run(const std::string& text, const std::string& element = "w:t")
{
    // xml:space="preserve" keeps the leading and trailing spaces that the expected texts depend
    // on, such as in "Keep ". The element parameter lets deleted runs use w:delText and
    // w:delInstrText.
    return "<w:r><" + element + " xml:space=\"preserve\">" + text + "</" + element + "></w:r>";
}

TEST(TrackedChanges, DocxInsertionsDeletionsMovesMarksAndRows)
{
    samples::Docx docx;
    docx.body = "<w:p>" + run("Keep ") + "<w:ins w:id=\"1\" w:author=\"A\">" + run("new ")
        + "</w:ins>" + run("this") + "<w:del w:id=\"2\" w:author=\"A\">" + run(" old", "w:delText")
        + "</w:del>" + run(".") + "</w:p>";
    EXPECT_EQ(views(samples::makeDocx(docx)), kKeepNewOld);

    // The first paragraph's mark and text are moved away. The second paragraph's mark is deleted,
    // the fourth receives the moved text, and the fifth is inserted whole.
    docx.body = "<w:p><w:pPr><w:rPr><w:moveFrom w:id=\"3\"/></w:rPr></w:pPr><w:moveFrom "
                "w:id=\"4\">"
        + run("Moved") + "</w:moveFrom></w:p><w:p><w:pPr><w:rPr><w:del w:id=\"5\"/></w:rPr></w:pPr>"
        + run("Joined") + "</w:p><w:p>" + run("on")
        + "</w:p><w:p><w:pPr><w:rPr><w:moveTo w:id=\"6\"/></w:rPr></w:pPr><w:moveTo w:id=\"7\">"
        + run("Moved") + "</w:moveTo></w:p><w:p><w:pPr><w:rPr><w:ins w:id=\"8\"/></w:rPr></w:pPr>"
        + "<w:ins w:id=\"9\">" + run("Added") + "</w:ins></w:p>" + "<w:p>" + run("End") + "</w:p>";
    // A deleted mark joins "Joined" to "on" only in the final view. In the marked view the break
    // stays, and the moved text appears twice, once as a deletion and once as an insertion.
    EXPECT_EQ(views(samples::makeDocx(docx)),
        (Views{"Joinedon\rMoved\rAdded\rEnd\r", "Moved\rJoined\ron\rEnd\r",
            "[-Moved-]\rJoined\ron\r[+Moved+]\r[+Added+]\rEnd\r"}));

    // A deleted row goes in the final text, an inserted one in the original; a deleted
    // field keeps its code out of the text.
    const auto row = [](const std::string& change, const std::string& text) {
        const bool deleted = change == "del";
        return "<w:tr><w:trPr><w:" + change + " w:id=\"1\"/></w:trPr><w:tc><w:p><w:" + change
            + " w:id=\"2\">" + run(text, deleted ? "w:delText" : "w:t") + "</w:" + change
            + "></w:p></w:tc></w:tr>";
    };
    // Each table row here is followed by "\r\a\r\a" in every view. The deleted field's instruction
    // " PAGE " never appears, while its result "7" appears wherever deletions are shown.
    docx.body = "<w:tbl><w:tr><w:tc><w:p>" + run("Kept") + "</w:p></w:tc></w:tr>"
        + row("del", "Gone") + row("ins", "New") + "</w:tbl><w:p><w:del w:id=\"3\">"
        + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>" + run(" PAGE ", "w:delInstrText")
        + "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + run("7", "w:delText")
        + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:del>" + run("After") + "</w:p>";
    EXPECT_EQ(views(samples::makeDocx(docx)),
        (Views{"Kept\r\a\r\aNew\r\a\r\aAfter\r", "Kept\r\a\r\aGone\r\a\r\a7After\r",
            "Kept\r\a\r\a[-Gone-]\r\a\r\a[+New+]\r\a\r\a[-7-]After\r"}));
}

TEST(TrackedChanges, NotesCommentsAndLinksInChangesGoWithTheirText)
{
    samples::Docx docx;
    docx.footnotes = "<w:footnote w:id=\"1\"><w:p>" + run("Note") + "</w:p></w:footnote>";
    docx.hyperlinks = {{"rId9", "https://example.org/"}};
    // An inserted footnote reference brings its note text with it, so the original view has no
    // "Note" at all. A deleted hyperlink keeps its target, in angle brackets, inside the deletion
    // markers.
    docx.body = "<w:p>" + run("A") + "<w:ins w:id=\"1\"><w:r><w:footnoteReference w:id=\"1\"/>"
        + "</w:r></w:ins><w:del w:id=\"2\"><w:hyperlink r:id=\"rId9\">" + run("site", "w:delText")
        + "</w:hyperlink></w:del></w:p>";
    // LinkTargets is what makes the hyperlink's target appear after its text.
    const TextParts links = TextParts{}.with(TextPart::LinkTargets);
    EXPECT_EQ(views(samples::makeDocx(docx), links),
        (Views{"A\x02\rNote ", "Asite <https://example.org/>\r",
            "A[+\x02+][-site <https://example.org/>-]\rNote "}));
}

TEST(TrackedChanges, RtfWord2003OpenDocumentAndWebPages)
{
    // \revised marks insertions and \deleted marks deletions. A deleted \par joins its paragraph
    // to the next in the final view, and an inserted \par together with its inserted text exists
    // only in the final and marked views.
    const std::string rtf = "{\\rtf1\\ansi Keep {\\revised new }this{\\deleted  old}.\\par "
                            "Joined{\\deleted\\par}on\\par Old{\\revised\\par}{\\revised "
                            "Added}\\par}";
    // "Old" keeps its own paragraph end in the original even though its \par was inserted.
    EXPECT_EQ(views(rtf),
        (Views{"Keep new this.\rJoinedon\rOld\rAdded\r", "Keep this old.\rJoined\ron\rOld\r",
            "Keep [+new +]this[- old-].\rJoined\ron\rOld\r[+Added+]\r"}));

    const std::string word2003
        = "<?xml version=\"1.0\"?><?mso-application progid=\"Word.Document\"?><w:wordDocument "
          "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
          "xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\" xml:space=\"preserve\">"
          "<w:body><w:p><w:r><w:t>Keep </w:t></w:r><aml:annotation w:type=\"Word.Insertion\">"
          "<aml:content><w:r><w:t>new </w:t></w:r></aml:content></aml:annotation><w:r><w:t>this"
          "</w:t></w:r><aml:annotation w:type=\"Word.Deletion\"><aml:content><w:r><w:delText> "
          "old</w:delText></w:r></aml:content></aml:annotation><w:r><w:t>.</w:t></w:r></w:p><w:p>"
          "<w:pPr><w:rPr><aml:annotation w:type=\"Word.Deletion\"/></w:rPr></w:pPr><w:r><w:t>"
          "Joined</w:t></w:r></w:p><w:p><w:r><w:t>on</w:t></w:r></w:p></w:body></w:wordDocument>";
    // The annotation's w:type chooses insertion or deletion. A deletion annotation inside the
    // paragraph properties acts as a deleted paragraph mark.
    EXPECT_EQ(views(word2003),
        (Views{"Keep new this.\rJoinedon\r", "Keep this old.\rJoined\ron\r",
            "Keep [+new +]this[- old-].\rJoined\ron\r"}));

    // OpenDocument keeps deleted text in its tracked changes and marks where it stood; a
    // deletion of a whole paragraph holds the paragraph and the empty one it joined.
    const std::string flat
        = "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
          "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
          "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:insertion>"
          "<office:change-info><dc:creator>Ann</dc:creator></office:change-info></text:insertion>"
          "</text:changed-region><text:changed-region text:id=\"c2\"><text:deletion>"
          "<office:change-info><dc:creator>Ann</dc:creator><text:p>why</text:p>"
          "</office:change-info><text:p><text:s/>old</text:p></text:deletion>"
          "</text:changed-region><text:changed-region text:id=\"c3\"><text:deletion>"
          "<text:p>Gone  <text:tab/>too</text:p><text:p/></text:deletion></text:changed-region>"
          "<text:changed-region text:id=\"c4\"><text:insertion/></text:changed-region>"
          "</text:tracked-changes><text:p>Keep <text:change-start text:change-id=\"c1\"/>new "
          "<text:change-end text:change-id=\"c1\"/>this<text:change text:change-id=\"c2\"/>."
          "</text:p><text:p><text:change text:change-id=\"c3\"/>Next</text:p><text:p>Old"
          "<text:change-start text:change-id=\"c4\"/></text:p><text:p>Added<text:change-end "
          "text:change-id=\"c4\"/></text:p></office:text></office:body></office:document>";
    // Deleted text is fetched from the tracked-changes list at each text:change point. There
    // text:s gives one space, the two typed spaces collapse to one, and the change-info paragraph
    // and the deletion's empty paragraph add no text. An insertion spanning a paragraph end puts
    // "Added" in its own paragraph.
    EXPECT_EQ(views(flat),
        (Views{"Keep new this.\rNext\rOld\rAdded\r", "Keep this old.\rGone \ttoo\rNext\rOld\r",
            "Keep [+new +]this[- old-].\r[-Gone \ttoo-]\rNext\rOld\r[+Added+]\r"}));

    const std::string page = "<p>Keep <ins>new </ins>this<del> old</del>.</p><ins><p>Added</p>"
                             "</ins><p>End</p>";
    // An ins element around a whole paragraph removes that paragraph, end included, from the
    // original view.
    EXPECT_EQ(views(page),
        (Views{"Keep new this.\rAdded\rEnd\r", "Keep this old.\rEnd\r",
            "Keep [+new +]this[- old-].\r[+Added+]\rEnd\r"}));
}

TEST(TrackedChanges, ViewsAreNamedAndKeptApart)
{
    // Each view's name must parse back to the same view.
    for (const ChangeView view : {ChangeView::Final, ChangeView::Original, ChangeView::Marked})
        EXPECT_EQ(parseChangeView(changeViewName(view)), view);
    EXPECT_EQ(parseChangeView("accepted"), std::nullopt);
    // The change view takes part in TextParts equality, and partsOnly() removes it again.
    EXPECT_NE(TextParts{}.withChangeView(ChangeView::Marked), TextParts{});
    EXPECT_EQ(TextParts{}.withChangeView(ChangeView::Marked).partsOnly(), TextParts{});
}

} // namespace
} // namespace lindenmoor
