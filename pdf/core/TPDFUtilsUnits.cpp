#include "pdf/core/TPDFUtilsUnits.h"

#include <cmath>
#include <limits>

#include "platform/Screen.h"

namespace pdf::TPDFUtils {

double MicronsToPoints(double microns) { return microns * kInchesPerMicron * 72.0; }

double PixelsToPoints(double pixels, double pixelsPerInch) { return pixels / pixelsPerInch * 72.0; }

namespace {

// Rounded to the nearest pixel; sizes beyond an int (a metafile's box can be
// huge) are held at its range, as no bitmap is that large anyway.
int ToPixels(double pixels) {
    if (!(pixels == pixels)) return 0;
    const double rounded = std::nearbyint(pixels);
    if (rounded >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

}  // namespace

int PointsToPixels(double points) { return ToPixels(points / 72.0 * platform::kScreenPixelsPerInch); }

int MicronsToPixels(double microns) { return ToPixels(kInchesPerMicron * microns * platform::kScreenPixelsPerInch); }

}  // namespace pdf::TPDFUtils
