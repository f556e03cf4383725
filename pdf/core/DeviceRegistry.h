#pragma once

#include <string_view>
#include <vector>

namespace pdf {

class TDeviceClass;

// The engine's device registry. Device units register their classes while
// the program starts and remove them when it ends.
void RegisterDevice(const TDeviceClass* deviceClass);
void UnRegisterDevice(const TDeviceClass* deviceClass);
// The class whose DeviceName matches (ASCII case ignored); nullptr when none.
const TDeviceClass* FindDeviceClass(std::string_view deviceName);
std::vector<const TDeviceClass*> RegisteredDevices();

}  // namespace pdf
