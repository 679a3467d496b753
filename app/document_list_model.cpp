#include "app/document_list_model.h"

#include "documents/document_list.h"
#include "ui/qt_text.h"

namespace lindenmoor {

DocumentListModel::DocumentListModel(DocumentList& documents, QObject* parent)
    : ListModel(parent)
    , m_documents(documents)
{
    m_documents.setListener(this);
    flush();
}

DocumentListModel::~DocumentListModel()
{
    m_documents.setListener(nullptr);
}

QVariant DocumentListModel::data(const QModelIndex& index, int role) const
{
    // The whole path as a tooltip: the list shortens long ones in the middle.
    if (!index.isValid() || index.row() >= rowCount()
        || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return toQString(m_documents.text(static_cast<std::size_t>(index.row())));
}

std::size_t DocumentListModel::coreCount() const
{
    return m_documents.count();
}

} // namespace lindenmoor
