#pragma once

#include <QLabel>

namespace app {

// A label that answers a click (the window's " ? ", " X " and close pictures).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace app
