/*
 * Creates devices through the stored factory; the description ignores the language index.
 */
#include "pdf/core/TDeviceClass.h"

#include "pdf/core/TDevice.h"

namespace pdf {

std::unique_ptr<TDevice> TDeviceClass::Create() const { return FFactory(); }

std::string TDeviceClass::DeviceDescription(int) const { return FDescriptionPrefix + "Arquivo"; }

}  // namespace pdf
