/*
 * Cuts one document's text into pieces at paragraph-end marks and adds the pieces a LineQuery
 * keeps to the run's results. LineQuery builds a TextSearch only for the two filtering commands,
 * so keeps() dereferences it only in those cases. extractLines walks the text once. It takes row
 * ends in ascending order through one iterator shared by every cell mark it meets. It stops as
 * soon as the results say the document is full.
 */
#include "extract/line_extraction.h"

#include "common/step_report.h"
#include "common/text.h"
#include "results/run_results.h"
#include "word/shared/text_marks.h"

namespace lindenmoor {

LineQuery::LineQuery(LineFilter filter, std::string_view searchText, const TextMatching& matching)
    : m_filter(filter)
{
    // With LineFilter::All no TextSearch is built, so an invalid expression cannot throw for the
    // unfiltered command.
    if (filter != LineFilter::All)
        m_search.emplace(searchText, matching);
}

bool LineQuery::keeps(std::string_view piece, std::string& scratch) const
{
    switch (m_filter) {
    case LineFilter::All:
        return true;
    case LineFilter::Containing:
        return contains(*m_search, piece, scratch);
    case LineFilter::NotContaining:
        return !contains(*m_search, piece, scratch);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

void extractLines(std::string_view documentText, std::span<const std::size_t> rowEnds,
    const LineQuery& query, RunResults& results, StepReport& report)
{
    const bool all = query.filter() == LineFilter::All;
    const bool withSource = results.options().showSourceFilename;
    // The reporting value depends on the filter and on whether source file names are shown; every
    // report.step below is given it.
    const int addLine = all ? (withSource ? 130 : 132) : (withSource ? 128 : 130);
    std::string joined; // a piece of "all lines" whose cell marks became spaces
    std::string scratch;
    // Every call of endsRow shares this iterator, so the row ends are scanned once over the whole
    // text; this needs cell marks to be checked at rising offsets.
    auto nextRowEnd = rowEnds.begin();
    // Whether the cell mark at offset ends its row; row ends are met in ascending order.
    const auto endsRow = [&](std::size_t offset) {
        while (nextRowEnd != rowEnds.end() && *nextRowEnd < offset)
            ++nextRowEnd;
        return nextRowEnd != rowEnds.end() && *nextRowEnd == offset;
    };
    const auto isCellMark = [&](std::size_t end) {
        // A cell mark is a paragraph end followed at once by kCellEnd; npos and a paragraph end at
        // the last byte are not cell marks.
        return end != std::string_view::npos && end + 1 < documentText.size()
            && documentText[end + 1] == marks::kCellEnd;
    };
    std::size_t start = 0;
    std::size_t number = 0;
    while (start < documentText.size() && !results.documentFull()) {
        ++number;
        const std::size_t pieceStart = start;
        std::size_t end = documentText.find(marks::kParagraphEnd, start);
        std::string_view piece;
        bool rowEnded = false;
        if (all) {
            joined.clear();
            while (isCellMark(end)) {
                joined.append(documentText.substr(start, end - start));
                // Steps past both bytes of the cell mark.
                start = end + 2;
                if (endsRow(end)) {
                    rowEnded = true;
                    break;
                }
                joined.push_back(' ');
                end = documentText.find(marks::kParagraphEnd, start);
            }
        }
        // A row end leaves start just past the row's last mark, so no tail is read and the next
        // piece begins after the row.
        if (rowEnded) {
            piece = joined;
        } else {
            const std::string_view tail = documentText.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            // Cells joined so far get the text up to the next plain paragraph end; for example
            // "a", a cell mark and then "b" before a CR give "a b".
            piece = joined.empty() ? tail : std::string_view(joined.append(tail));
            // With no paragraph end left, the piece runs to the end of the text and the loop
            // stops.
            start = end == std::string_view::npos ? documentText.size() : end + 1;
        }

        // The number was already counted, so empty pieces still use up a number.
        if (piece.empty())
            continue;
        // An expression that cannot be decided on this piece is reported like a failing add.
        report.step(addLine, [&] {
            // pieceStart is the offset of the piece's first byte in the raw text, even when the
            // piece is a joined copy.
            if (query.keeps(piece, scratch))
                results.add(kMainWindowResults, piece, number, pieceStart);
        });
    }
}

} // namespace lindenmoor
