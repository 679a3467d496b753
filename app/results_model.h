#pragma once

#include "app/list_model.h"

namespace lindenmoor {

class ResultsList;

// The results list as the main window shows it: one row per result, each with a tick box.
class ResultsModel final : public ListModel {
    Q_OBJECT
public:
    ResultsModel(ResultsList& results, QObject* parent);
    ~ResultsModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::size_t coreCount() const override;

    ResultsList& m_results;
};

} // namespace lindenmoor
