/*
 * Keeps one process-wide factory in an atomic pointer, loaded once per call so that test and call
 * see the same value.
 */
#include "pdf/core/TMeasuringCanvasFactory.h"

#include <atomic>

namespace pdf {

namespace {
std::atomic<TMeasuringCanvasFactory> gFactory{nullptr};
}

void SetMeasuringCanvasFactory(TMeasuringCanvasFactory factory) { gFactory.store(factory); }

std::shared_ptr<platform::TMeasuringCanvas> CreateMeasuringCanvas() {
    TMeasuringCanvasFactory factory = gFactory.load();
    return factory ? factory() : nullptr;
}

}  // namespace pdf
