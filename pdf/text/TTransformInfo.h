#pragma once

namespace pdf {

// A world transform of the metafile replay, with the canvas state it was set in.
class TTransformInfo {
public:
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double OrgX = 0.0;
    double OrgY = 0.0;
    int GraphicsStateIndex = 0;
    int PageHeightPos = 0;
    double PageHeight = 0.0;

    friend bool operator==(const TTransformInfo&, const TTransformInfo&) = default;
};

}  // namespace pdf
