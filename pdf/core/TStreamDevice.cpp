/*
 * Defines the constructor and destructor where platform::TStream is complete, as the owning
 * unique_ptr needs.
 */
#include "pdf/core/TStreamDevice.h"

#include "platform/Stream.h"

namespace pdf {

TStreamDevice::TStreamDevice() = default;
TStreamDevice::~TStreamDevice() = default;

}  // namespace pdf
