#pragma once

#include <string>

#include "pdf/core/TPDFObject.h"
#include "platform/Clock.h"

namespace pdf {

class TPDFSettings;

// The PDF/A XMP metadata stream (uncompressed, never encrypted).
class TPDFMetaData : public TPDFObject {
public:
    void SetCreationDate(const platform::TLocalDateTime& v, int timeZoneBias) {
        FCreationDate = v;
        FTimeZoneBias = timeZoneBias;
    }
    // The device's settings (not owned).
    void SetPDFSettings(const TPDFSettings* settings) { FPDFSettings = settings; }

    void Write(platform::TStream* outputStream, int objectNumber) override;

    // The XMP packet, CR LF after every line, values in UTF-8.
    std::string XMPPacket() const;

private:
    platform::TLocalDateTime FCreationDate;
    int FTimeZoneBias = 0;
    const TPDFSettings* FPDFSettings = nullptr;
};

}  // namespace pdf
