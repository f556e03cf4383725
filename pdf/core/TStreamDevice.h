#pragma once

#include <memory>

#include "pdf/core/TDevice.h"

namespace platform {
class TStream;
}

namespace pdf {

// A device that writes one seekable output stream per job.
class TStreamDevice : public TDevice {
public:
    TStreamDevice();
    ~TStreamDevice() override;

    // nullptr when no stream could be made for the job.
    platform::TStream* OutputStream() const { return FOutputStream.get(); }

protected:
    std::unique_ptr<platform::TStream> FOutputStream;
};

}  // namespace pdf
