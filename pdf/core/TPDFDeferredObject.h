#pragma once

#include <cstdint>
#include <memory>

#include "pdf/core/TPDFObject.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

// Base of the objects whose bytes wait in memory until the job ends: they are
// made while a page's content stream is open in the file, or they depend on
// every page. The object builds its complete text once, into a memory stream
// of its own; Save appends it at the end of the file.
class TPDFDeferredObject : public TPDFObject {
public:
    TPDFDeferredObject();
    ~TPDFDeferredObject() override;

    // Builds the bytes unless they are built already. Called by Save; objects
    // whose text must reflect the moment they are added have it called
    // earlier. The object is numbered by then, so encrypted data is keyed to
    // its number.
    void Build();
    // Records the position as the object's offset and appends its bytes to
    // the output stream.
    void Save(std::int64_t position);
    // The bytes as built (empty before Build).
    const platform::TMemoryStream& Bytes() const { return *FBytes; }

protected:
    // Writes the object's complete text, from its " 0 obj" line on.
    virtual void BuildObject(platform::TMemoryStream& stream) = 0;

private:
    std::unique_ptr<platform::TMemoryStream> FBytes;
    bool FBuilt = false;
};

}  // namespace pdf
