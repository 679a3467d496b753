/*
 * Shows a ResultsList as a one-column ColumnList. Each row is checked against the list's current
 * count, so a row removed after the caller read count() throws or reads as unticked instead of
 * being read.
 */
#include "results/column_list.h"

#include "common/error.h"
#include "results/results_list.h"

namespace lindenmoor {

std::size_t ResultsColumns::count() const
{
    return m_results.count();
}

std::string ResultsColumns::value(std::size_t row, std::size_t column) const
{
    if (row >= m_results.count() || column != 0)
        throw Error("Result " + std::to_string(row + 1) + " is no longer in the list");
    return std::string(m_results.text(row));
}

bool ResultsColumns::ticked(std::size_t row) const
{
    return row < m_results.count() && m_results.ticked(row);
}

} // namespace lindenmoor
