#pragma once

#include <cstdint>
#include <memory>

#include "pdf/core/TPDFObject.h"

namespace platform {
class TStream;
}

namespace pdf {

class TPDFSettings;

// Base of image and form XObjects: the complete object text is built in a
// temporary stream when the object is added (during a page) and copied to
// the file at job end by SaveXObject.
class TPDFXObject : public TPDFObject {
public:
    TPDFXObject();
    ~TPDFXObject() override;

    // Stores stream and number, creates the temporary stream and builds the text.
    void Write(platform::TStream* outputStream, int objectNumber) override;

    // A memory stream by default.
    virtual void CreateTempStream();
    // Writes the whole object text into the temporary stream.
    virtual void CreateXObject() = 0;
    virtual void ProcessStream() {}
    virtual void WriteStreamData(platform::TStream&) {}
    // Records the position as the offset and copies the temporary stream to the output.
    virtual void SaveXObject(std::int64_t position);

    TPDFSettings& PDFSettings() { return *FPDFSettings; }
    const TPDFSettings& PDFSettings() const { return *FPDFSettings; }
    platform::TStream* TempStream() const { return FTempStream.get(); }
    double Width() const { return FWidth; }
    void SetWidth(double v) { FWidth = v; }
    double Height() const { return FHeight; }
    void SetHeight(double v) { FHeight = v; }

protected:
    std::unique_ptr<TPDFSettings> FPDFSettings;
    std::unique_ptr<platform::TStream> FTempStream;
    double FWidth = 0;
    double FHeight = 0;
};

}  // namespace pdf
