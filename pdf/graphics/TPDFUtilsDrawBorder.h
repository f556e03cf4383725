#pragma once

namespace platform {
class TStream;
}

namespace pdf {
class TDrawCommand;
class TPDFCanvas;
class TRect;
}  // namespace pdf

namespace pdf::TPDFUtils {

// The border routine of TPDFUtils. Strokes the command's Border through the
// canvas. The rectangle is in microns and read as Left, Top, width (Right),
// height (Bottom). The stream is the content stream the canvas writes to.
void DrawBorder(platform::TStream& stream, const TDrawCommand& command, const TRect& rectangle, TPDFCanvas& canvas);

}  // namespace pdf::TPDFUtils
