#pragma once

#include <QAbstractTableModel>

#include "reports/TTextTable.h"

namespace app {

// A read-only grid over rows of texts (the queue grid, a test query's rows).
class TTextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetTable(reports::TTextTable table);
    const reports::TTextTable& Table() const { return FTable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    reports::TTextTable FTable;
};

}  // namespace app
