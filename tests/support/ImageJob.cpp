/*
 * Turns bitmaps into picture files, wraps picture bytes in draw commands, prints pages of such
 * commands through the PDF device, and reads back which images a PDF holds. A test typically
 * builds a picture, adds it to a job, prints the job to a file and then lists that file's images
 * with the pdfimages tool. The job owns its pages and their settings until they are printed.
 */
#include "support/ImageJob.h"

#include <sstream>
#include <stdexcept>

#include "pdf/core/TDrawImage.h"
#include "pdf/core/TPDFDevice.h"
#include "support/ImageFixtures.h"
#include "support/TestSupport.h"

namespace testing_support {

std::string PngOf(const platform::TBitmap& bitmap) {
    // Rows are packed without padding, matching the zero stride PngFile passes to libpng.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 3);
    for (int y = 0; y < bitmap.Height(); ++y)
        bitmap.CopyRowRGB(y, rgb.data() + static_cast<std::size_t>(y) * bitmap.Width() * 3);
    return PngFile(bitmap.Width(), bitmap.Height(), PNG_FORMAT_RGB, rgb.data());
}

std::string BmpOf(const platform::TBitmap& bitmap) {
    const int bits = bitmap.BitsPerPixel();
    std::string header = DibHeader(bitmap.Width(), bitmap.Height(), bits, 0,
                                   bits == 24 ? 0 : static_cast<std::uint32_t>(bitmap.Palette().size()));
    if (bits != 24) header += DibPalette(std::vector<std::uint32_t>(bitmap.Palette().begin(), bitmap.Palette().end()));
    // BMP rows end on a 4-byte boundary: 5 bytes of pixels take 8, while 8 stay 8.
    const std::size_t stride = (bitmap.RowBytes() + 3) / 4 * 4;
    std::string rows;
    // The positive height in the header tells readers that the last row comes first.
    for (int y = bitmap.Height() - 1; y >= 0; --y) {  // bottom-up
        std::string row(reinterpret_cast<const char*>(bitmap.ScanLine(y)), bitmap.RowBytes());
        row.resize(stride, '\0');
        rows += row;
    }
    return BmpFile(header, rows);
}

platform::TBitmap Filled(int w, int h, platform::TColor color, platform::TPixelFormat format) {
    platform::TBitmap bitmap(w, h, format);
    bitmap.Fill(color);
    return bitmap;
}

std::unique_ptr<pdf::TDrawImage> MakeImage(const std::string& bytes, double left, double top, double width,
                                           double height, const std::string& name) {
    auto image = std::make_unique<pdf::TDrawImage>();
    image->Picture.LoadFromBytes(bytes);
    image->Left = Mm(left);
    image->Top = Mm(top);
    image->Width = Mm(width);
    image->Height = Mm(height);
    image->ImageName = name;
    return image;
}

// Numbers start at 1, since the size is taken after the page is added. The reference holds only
// until the next AddPage, which may move the pages.
pdf::TPage& TImageJob::AddPage() {
    FPages.emplace_back();
    FPages.back().AbsolutePageNo = static_cast<std::int32_t>(FPages.size());
    return FPages.back();
}

void TImageJob::Print(const std::string& fileName) {
    pdf::TPDFDevice device;
    device.SetPDFSettings(Settings);
    device.SetFileName(fileName);
    // Whatever fails from StartJob to EndJob cancels the job before the same exception goes on to
    // the caller.
    try {
        device.StartJob();
        for (auto& page : FPages) device.ReceivePage(page);
        device.EndJob();
    } catch (...) {
        device.CancelJob();
        throw;
    }
}

std::vector<TImageEntry> PdfImagesList(const std::string& pdfFile) {
    auto result = RunCommand({"pdfimages", "-list", pdfFile});
    if (result.ExitCode != 0) throw std::runtime_error("pdfimages -list failed: " + result.Output);
    std::istringstream in(result.Output);
    std::string line;
    std::vector<TImageEntry> entries;
    int lineNo = 0;
    while (std::getline(in, line)) {
        if (++lineNo <= 2) continue;  // heading and rule
        std::istringstream fields(line);
        TImageEntry e;
        std::string num, interp;
        // Columns are read by position; the image number and interpolation flag are read only to
        // step over them, and anything after the object number is ignored. A line that does not
        // fit raises an error instead of being skipped.
        if (!(fields >> e.Page >> num >> e.Type >> e.Width >> e.Height >> e.Color >> e.Components >> e.Bits >>
              e.Encoding >> interp >> e.Object))
            throw std::runtime_error("unexpected pdfimages line: " + line);
        entries.push_back(e);
    }
    return entries;
}

}  // namespace testing_support
