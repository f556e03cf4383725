/*
 * Draws the program's pictures from SVG resources at the pixel sizes asked for, and tells whether
 * a palette is dark so that a matching background can be chosen.
 */
#include "app/desktop/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace app {

namespace {

QPixmap Render(const QString& resource, QSize size) {
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size);
    // A new pixmap's content is undefined, so it is cleared first; parts the drawing leaves open
    // stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

}  // namespace

QIcon AppIcon() {
    QIcon icon;
    // Each size is drawn from the vector source, so Qt can pick a close match instead of scaling
    // one bitmap.
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(Render(QStringLiteral(":/pictures/gerador-pdf.svg"), QSize(side, side)));
    return icon;
}

QPixmap ChooserBackground(bool dark, QSize size) {
    return Render(dark ? QStringLiteral(":/pictures/chooser-background-dark.svg")
                       : QStringLiteral(":/pictures/chooser-background-light.svg"),
                  size);
}

QPixmap ClosePicture() { return Render(QStringLiteral(":/pictures/close.svg"), QSize(45, 43)); }

// Compares the two colours instead of using a fixed limit: a window of lightness 40 under text of
// 220 is dark. Equal values count as light.
bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

}  // namespace app
