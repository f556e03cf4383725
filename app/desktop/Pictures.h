#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSize>

// The program's pictures, drawn from the SVG sources in pictures/.
namespace app {

// The program's icon (window, notification area, launcher), 16 to 256 pixels.
QIcon AppIcon();
// The chooser's background for a light or a dark desktop, at `size`.
QPixmap ChooserBackground(bool dark, QSize size);
// The chooser's close picture, 45 x 43.
QPixmap ClosePicture();
// Whether a palette is a dark desktop's: its window colour is darker than its text.
bool IsDarkPalette(const QPalette& palette);

}  // namespace app
