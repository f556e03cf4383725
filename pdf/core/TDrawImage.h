/*
 * Holds a picture by value with the settings for placing it in the command's box: left and top
 * aligned at first, with every switch off.
 */
#pragma once

#include "pdf/core/TDrawCommand.h"
#include <string>
#include "pdf/core/TPicture.h"

namespace pdf {

// A picture placed in its box.
class TDrawImage : public TDrawCommand {
    PDF_DRAW_COMMAND_CLASS()
public:
    TPicture Picture;
    TAlignHorizontalType AlignHorizontal = ahLeft;
    TAlignVerticalType AlignVertical = avTop;
    bool MaintainAspectRatio = false;
    bool Stretch = false;
    bool Transparent = false;
    std::string ImageName;
    bool ExportMetafileAsBitmap = false;
    std::string HyperLink;
};

}  // namespace pdf
