/*
 * Builds an object's text once in memory and appends it to the file later, recording where it
 * starts.
 */
#include "pdf/core/TPDFDeferredObject.h"

#include "pdf/core/EPDFError.h"
#include "platform/Stream.h"

namespace pdf {

TPDFDeferredObject::TPDFDeferredObject() : FBytes(std::make_unique<platform::TMemoryStream>()) {}

TPDFDeferredObject::~TPDFDeferredObject() = default;

void TPDFDeferredObject::Build() {
    if (FBuilt) return;
    // Drops what an earlier build left if it threw halfway, since FBuilt is set only after
    // success.
    FBytes->Clear();
    BuildObject(*FBytes);
    FBuilt = true;
}

void TPDFDeferredObject::Save(std::int64_t position) {
    if (!FOutputStream) throw EPDFError("PDF object " + std::to_string(FReferenceNumber) + " has no output stream");
    Build();
    SetByteOffset(position);
    FBytes->Seek(0);
    FOutputStream->CopyFrom(*FBytes);
}

}  // namespace pdf
