#pragma once

#include <cstddef>
#include <string>

namespace lindenmoor {

class ResultsList;

// A list with columns as the output commands read it: an item's value in column 0 is its
// text, in later columns its sub-items. Reading a row that is no longer there throws Error.
class ColumnList {
public:
    virtual ~ColumnList() = default;
    virtual std::size_t count() const = 0;
    virtual std::size_t columnCount() const = 0;
    virtual std::string header(std::size_t column) const = 0;
    virtual std::string value(std::size_t row, std::size_t column) const = 0;
    virtual bool ticked(std::size_t row) const = 0;
};

// The results list: one column of results, each with its tick.
class ResultsColumns final : public ColumnList {
public:
    explicit ResultsColumns(const ResultsList& results)
        : m_results(results)
    {
    }

    std::size_t count() const override;
    std::size_t columnCount() const override { return 1; }
    std::string header(std::size_t) const override { return "Results"; }
    std::string value(std::size_t row, std::size_t column) const override;
    bool ticked(std::size_t row) const override;

private:
    const ResultsList& m_results;
};

} // namespace lindenmoor
