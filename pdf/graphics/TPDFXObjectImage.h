#pragma once

#include <string>

#include "pdf/core/TPDFXObject.h"

namespace platform {
class TBitmap;
class TMemoryStream;
}  // namespace platform

namespace pdf {

// An image XObject or, with Mask set, the stencil mask that follows a
// transparent image. The whole object is encoded when it is added to the
// object table, so the bitmap is consumed (and may be shrunk in place to its
// display size) before AddObject returns.
class TPDFXObjectImage : public TPDFXObject {
public:
    // How the sample data is written.
    enum class TSampleFormat { sfRows1, sfInvertedRows1, sfGray8, sfRGB24, sfJPEG };

    TPDFXObjectImage();
    // Deletes the temporary file, whether or not it was written.
    ~TPDFXObjectImage() override;

    // CacheImages on: memory; off: a new private file in the temporary folder.
    void CreateTempStream() override;
    void CreateXObject() override;
    // The stream part: length placeholder, compressed (and encrypted) data, patched length.
    void ProcessStream() override;
    // The uncompressed sample data: image rows or a JPEG file.
    void WriteStreamData(platform::TStream& stream) override;
    // A temporary file is closed once the object is built and reopened here.
    void SaveXObject(std::int64_t position) override;

    platform::TBitmap* Bitmap() const { return FBitmap; }
    void SetBitmap(platform::TBitmap* bitmap) { FBitmap = bitmap; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool v) { FStretch = v; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v) { FTransparent = v; }
    bool Mask() const { return FMask; }
    void SetMask(bool v) { FMask = v; }

    // The temporary file while CacheImages is off; empty otherwise.
    const std::string& TempFileName() const { return FTempFileName; }
    TSampleFormat SampleFormat() const { return FSampleFormat; }

private:
    // ScaleImages: a stretched bitmap larger than its display size in screen
    // pixels is replaced by one of exactly that size.
    void ScaleToDisplaySize();
    void ChooseSampleFormat(bool jpeg);
    void Line(const std::string& text);

    platform::TBitmap* FBitmap = nullptr;
    std::string FName;
    bool FStretch = false;
    bool FTransparent = false;
    bool FMask = false;
    std::string FTempFileName;
    TSampleFormat FSampleFormat = TSampleFormat::sfRGB24;
};

}  // namespace pdf
