#pragma once

#include "app/list_model.h"

namespace lindenmoor {

class DocumentList;

// The document list as the main window shows it: one row per path.
class DocumentListModel final : public ListModel {
    Q_OBJECT
public:
    DocumentListModel(DocumentList& documents, QObject* parent);
    ~DocumentListModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::size_t coreCount() const override;

    DocumentList& m_documents;
};

} // namespace lindenmoor
