#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPage.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {
class TDrawImage;
}

namespace testing_support {

// Millimetres as the engine's microns, and as the writer's points.
constexpr std::int32_t Mm(double mm) { return static_cast<std::int32_t>(mm * 1000); }
constexpr double MmPt(double mm) { return mm * 1000 * 0.0000393701 * 72; }

// Picture files of a bitmap: PNG (24-bit RGB) and BMP (its own bit depth and palette).
std::string PngOf(const platform::TBitmap& bitmap);
std::string BmpOf(const platform::TBitmap& bitmap);

// A bitmap of w x h pixels filled with one colour (0x00BBGGRR).
platform::TBitmap Filled(int w, int h, platform::TColor color,
                         platform::TPixelFormat format = platform::TPixelFormat::pf24bit);

// An image command of the picture bytes in the box (millimetres).
std::unique_ptr<pdf::TDrawImage> MakeImage(const std::string& bytes, double left, double top, double width,
                                           double height, const std::string& name = "Logo");

// A print job of A4 pages run through the PDF device, as the engine runs one.
class TImageJob {
public:
    pdf::TPDFSettings Settings;
    pdf::TPage& AddPage();
    // Adds the command to the last page (a new page when there is none).
    template <typename T>
    T& Add(std::unique_ptr<T> command) {
        if (FPages.empty()) AddPage();
        T& ref = *command;
        FPages.back().AddDrawCommand(std::move(command));
        return ref;
    }
    // Writes the file; on an error the job is cancelled (no file) and the error rethrown.
    void Print(const std::string& fileName);

private:
    std::vector<pdf::TPage> FPages;
};

// One line of pdfimages -list.
struct TImageEntry {
    int Page = 0;
    std::string Type;   // image, mask, smask, stencil
    int Width = 0;
    int Height = 0;
    std::string Color;  // gray, rgb, -
    int Components = 0;
    int Bits = 0;
    std::string Encoding;  // image, jpeg, ...
    int Object = 0;
};
std::vector<TImageEntry> PdfImagesList(const std::string& pdfFile);

}  // namespace testing_support
