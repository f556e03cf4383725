#include "app/desktop/TRedesCellDelegate.h"

#include <QFontMetrics>
#include <QPainter>

namespace app {

void TRedesCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);  // the column's font and alignment
    const bool selected = cell.state & QStyle::State_Selected;
    painter->save();
    // The window-frame colour of the desktop this chooser comes from is black, light or dark theme alike.
    painter->fillRect(cell.rect, selected ? QColor(Qt::black) : QColor(128, 128, 128));
    QFont font = cell.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QRect room = cell.rect.adjusted(4, 0, -4, 0);
    painter->drawText(room, int(cell.displayAlignment),
                      QFontMetrics(font).elidedText(cell.text, Qt::ElideMiddle, room.width()));
    painter->restore();
}

}  // namespace app
