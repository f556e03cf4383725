/*
 * Keeps the registered device classes as plain pointers in one process-wide list, with each
 * function holding the lock for its whole body. The registry does not own the classes, so each
 * must outlive its registration.
 */
#include "pdf/core/DeviceRegistry.h"

#include <algorithm>
#include <mutex>

#include "pdf/core/TDeviceClass.h"
#include "platform/text/AsciiCase.h"

namespace pdf {

namespace {

struct TRegistry {
    std::mutex Lock;
    std::vector<const TDeviceClass*> Classes;
};

TRegistry& Registry() {
    // Built on the first call, so it is ready for static initialisers in whatever order they run.
    static TRegistry registry;
    return registry;
}

}  // namespace

void RegisterDevice(const TDeviceClass* deviceClass) {
    auto& r = Registry();
    std::lock_guard lock(r.Lock);
    if (std::find(r.Classes.begin(), r.Classes.end(), deviceClass) == r.Classes.end()) r.Classes.push_back(deviceClass);
}

void UnRegisterDevice(const TDeviceClass* deviceClass) {
    auto& r = Registry();
    std::lock_guard lock(r.Lock);
    r.Classes.erase(std::remove(r.Classes.begin(), r.Classes.end(), deviceClass), r.Classes.end());
}

const TDeviceClass* FindDeviceClass(std::string_view deviceName) {
    auto& r = Registry();
    std::lock_guard lock(r.Lock);
    for (const TDeviceClass* c : r.Classes)
        if (platform::SameTextIgnoringCase(c->DeviceName(), deviceName)) return c;
    return nullptr;
}

std::vector<const TDeviceClass*> RegisteredDevices() {
    auto& r = Registry();
    std::lock_guard lock(r.Lock);
    // Returns a copy, which the caller can walk without the lock.
    return r.Classes;
}

}  // namespace pdf
