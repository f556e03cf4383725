/*
 * Turns a left-button release inside the label into clicked(); releasing outside it emits nothing.
 */
#include "app/desktop/TClickLabel.h"

#include <QMouseEvent>

namespace app {

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace app
