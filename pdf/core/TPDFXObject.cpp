/*
 * Runs the base write, sets up an empty temporary stream and then calls CreateXObject, while
 * SaveXObject later copies that stream to the output.
 */
#include "pdf/core/TPDFXObject.h"

#include "pdf/core/TPDFSettings.h"
#include "platform/Stream.h"

namespace pdf {

TPDFXObject::TPDFXObject() : FPDFSettings(std::make_unique<TPDFSettings>()) {}

TPDFXObject::~TPDFXObject() = default;

void TPDFXObject::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    CreateTempStream();
    CreateXObject();
}

void TPDFXObject::CreateTempStream() { FTempStream = std::make_unique<platform::TMemoryStream>(); }

void TPDFXObject::SaveXObject(std::int64_t position) {
    // The offset is recorded even when a stream is absent and nothing is copied.
    SetByteOffset(position);
    if (!FTempStream || !FOutputStream) return;
    FTempStream->Seek(0);
    FOutputStream->CopyFrom(*FTempStream);
}

}  // namespace pdf
