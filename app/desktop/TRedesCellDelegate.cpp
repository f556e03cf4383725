#include "app/desktop/TRedesCellDelegate.h"

#include <QPainter>

namespace app {

void TRedesCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);  // the column's font and alignment
    const bool selected = cell.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(cell.rect, selected ? cell.palette.color(QPalette::Shadow) : QColor(128, 128, 128));
    QFont font = cell.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(cell.rect.adjusted(4, 0, -4, 0), int(cell.displayAlignment), cell.text);
    painter->restore();
}

}  // namespace app
