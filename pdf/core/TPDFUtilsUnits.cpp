#include "pdf/core/TPDFUtilsUnits.h"

#include <cmath>

#include "platform/Screen.h"

namespace pdf::TPDFUtils {

double MicronsToPoints(double microns) { return microns * kInchesPerMicron * 72.0; }

double PixelsToPoints(double pixels, double pixelsPerInch) { return pixels / pixelsPerInch * 72.0; }

int PointsToPixels(double points) {
    return static_cast<int>(std::nearbyint(points / 72.0 * platform::kScreenPixelsPerInch));
}

int MicronsToPixels(double microns) {
    return static_cast<int>(std::nearbyint(kInchesPerMicron * microns * platform::kScreenPixelsPerInch));
}

}  // namespace pdf::TPDFUtils
