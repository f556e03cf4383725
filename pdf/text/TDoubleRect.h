#pragma once

namespace pdf {

// Four doubles. The arc operations return the arc's start point in
// Left/Top and its end point in Right/Bottom (y-down page points).
class TDoubleRect {
public:
    double Left = 0.0;
    double Top = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;

    friend bool operator==(const TDoubleRect&, const TDoubleRect&) = default;
};

}  // namespace pdf
