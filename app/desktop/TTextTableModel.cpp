/*
 * Serves a table of texts to Qt's views; SetTable replaces the whole table between the reset
 * calls, so views drop their old indexes.
 */
#include "app/desktop/TTextTableModel.h"

namespace app {

void TTextTableModel::SetTable(reports::TTextTable table) {
    beginResetModel();
    FTable = std::move(table);
    endResetModel();
}

int TTextTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(FTable.Rows.size());
}

int TTextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FTable.Columns.size());
}

QVariant TTextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const auto& row = FTable.Rows.at(static_cast<std::size_t>(index.row()));
    const auto column = static_cast<std::size_t>(index.column());
    // A row may be shorter than the header; its missing cells show as empty text.
    return column < row.size() ? QString::fromStdString(row[column]) : QString();
}

QVariant TTextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return section < columnCount() ? QString::fromStdString(FTable.Columns[static_cast<std::size_t>(section)])
                                   : QVariant();
}

}  // namespace app
