#pragma once

#include <memory>
#include <string>

namespace pdf {

class TDevice;

// The class of an output device: the names the engine's device registry and
// its print-to-file dialog use, and a virtual constructor.
class TDeviceClass {
public:
    using TFactory = std::unique_ptr<TDevice> (*)();

    TDeviceClass(const char* deviceName, const char* defaultExt, const char* defaultExtFilter,
                 const char* descriptionPrefix, TFactory factory)
        : FDeviceName(deviceName), FDefaultExt(defaultExt), FDefaultExtFilter(defaultExtFilter),
          FDescriptionPrefix(descriptionPrefix), FFactory(factory) {}
    TDeviceClass(const TDeviceClass&) = delete;
    TDeviceClass& operator=(const TDeviceClass&) = delete;

    const std::string& DeviceName() const { return FDeviceName; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    const std::string& DefaultExtFilter() const { return FDefaultExtFilter; }
    // The prefix followed by the engine's text 1074 (the word for file) in the
    // report's language; Portuguese (Brazil) is the only one this system ships.
    std::string DeviceDescription(int languageIndex) const;
    std::unique_ptr<TDevice> Create() const;

private:
    std::string FDeviceName;
    std::string FDefaultExt;
    std::string FDefaultExtFilter;
    std::string FDescriptionPrefix;
    TFactory FFactory;
};

}  // namespace pdf
