#pragma once

#include <QStyledItemDelegate>

namespace app {

// How the chooser's grid draws a cell (DBGrid1DrawColumnCell): bold white
// text on the window-frame colour (black) for the selected row, on grey otherwise,
// with the column's alignment and font.
class TRedesCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace app
