/*
 * Adapts a ResultsList to a Qt item model. The model registers as the list's listener on
 * construction and unregisters on destruction, so the list never keeps a pointer to a destroyed
 * model. coreCount passes the list's count to ListModel, data shows each result on one line with
 * its tick box, and setData writes ticks back into the list.
 */
#include "app/results_model.h"

#include "results/results_list.h"
#include "ui/qt_text.h"

namespace lindenmoor {

namespace {

// A row shows one line: a paragraph mark or a line break inside a result is shown as a mark
// of its own ("¶", "↵") rather than dropped. The text itself keeps them.
QString shownInOneLine(std::string_view text)
{
    QString shown = toQString(text);
    // Text with no line marks is returned without the replace passes.
    if (text.find_first_of("\r\n\v") == std::string_view::npos)
        return shown;
    // CR LF is replaced first, so "a\r\nb" shows as "a¶b" with one mark rather than two.
    shown.replace(QLatin1String("\r\n"), QStringLiteral("\u00B6"));
    shown.replace(QLatin1Char('\r'), QChar(0x00B6));
    shown.replace(QLatin1Char('\n'), QChar(0x00B6));
    shown.replace(QLatin1Char('\v'), QChar(0x21B5));
    return shown;
}

} // namespace

ResultsModel::ResultsModel(ResultsList& results, QObject* parent)
    : ListModel(parent)
    , m_results(results)
{
    m_results.setListener(this);
    flush();
}

ResultsModel::~ResultsModel()
{
    m_results.setListener(nullptr);
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const
{
    // Rows beyond the list's count get an empty value rather than indexing past the end.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shownInOneLine(m_results.text(row));
    case Qt::CheckStateRole:
        return m_results.ticked(row) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool ResultsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole)
        return false;
    // Any check state other than Checked, including partly checked, clears the tick.
    const bool ticked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
    m_results.setTicked(static_cast<std::size_t>(index.row()), ticked);
    // Only the check role is reported as changed, so views need not refetch the text.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const
{
    return ListModel::flags(index) | Qt::ItemIsUserCheckable;
}

std::size_t ResultsModel::coreCount() const
{
    return m_results.count();
}

} // namespace lindenmoor
