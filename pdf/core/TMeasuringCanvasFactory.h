#pragma once

#include <memory>

namespace platform {
class TMeasuringCanvas;
}

namespace pdf {

// The font services supply the measuring canvas that devices hand to their
// renderers. Until a factory is installed, devices run without one (nullptr).
using TMeasuringCanvasFactory = std::shared_ptr<platform::TMeasuringCanvas> (*)();
void SetMeasuringCanvasFactory(TMeasuringCanvasFactory factory);
std::shared_ptr<platform::TMeasuringCanvas> CreateMeasuringCanvas();

}  // namespace pdf
