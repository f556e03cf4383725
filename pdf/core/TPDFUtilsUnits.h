#pragma once

// The unit conversions of TPDFUtils: report microns and screen pixels to
// PDF points and back.
namespace pdf::TPDFUtils {

constexpr double kInchesPerMicron = 0.0000393701;

// Microns x 0.0000393701 x 72; pixels / ppi x 72.
double MicronsToPoints(double microns);
double PixelsToPoints(double pixels, double pixelsPerInch);
// Rounded to the nearest integer (ties to even) at the screen's 96 ppi.
int PointsToPixels(double points);
int MicronsToPixels(double microns);

}  // namespace pdf::TPDFUtils
