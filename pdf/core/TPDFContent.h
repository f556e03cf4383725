#pragma once

#include <cstdint>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TPDFObject.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

// A page's content stream: the header goes to the file when the page starts,
// the compressed data and the patched length when it ends. Renderers write
// into the page's memory stream meanwhile, never into the file.
class TPDFContent : public TPDFObject {
public:
    // The page buffer (owned by the device).
    void SetMemoryStream(platform::TMemoryStream* stream) { FMemoryStream = stream; }
    void SetCompressionLevel(TCompressionLevel level) { FCompressionLevel = level; }

    void StartContentStream();
    // Compresses (and encrypts, with a document key) the buffer, appends it and patches the length.
    void EndContentStream();

    std::int64_t StartPosition() const { return FStartPosition; }
    std::int64_t EndPosition() const { return FEndPosition; }

private:
    TCompressionLevel FCompressionLevel = clDefault;
    std::int64_t FEndPosition = 0;
    std::int64_t FLengthPosition = 0;
    platform::TMemoryStream* FMemoryStream = nullptr;
    std::int64_t FStartPosition = 0;
};

}  // namespace pdf
