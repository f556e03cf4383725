/*
 * Draws single commands into one growing content stream, wraps that stream in a minimal PDF, and
 * turns PDF pages into pixels that tests can probe. Render appends to the stream, so WritePdf puts
 * out everything drawn so far by that harness. Either rasteriser runs an external tool that writes
 * a PPM file, and both share one PPM parser. Pixels are then looked up by position in points.
 */
#include "support/PageHarness.h"

#include <cstdio>
#include <stdexcept>

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "support/TestSupport.h"

namespace testing_support {

TPageHarness::TPageHarness(double pageHeight) : FPageHeight(pageHeight) {}

std::string TPageHarness::Render(pdf::TDrawCommand& command) {
    pdf::TPDFRenderer* renderer = FManager.GetRendererForDrawCommand(command);
    if (!renderer) throw std::runtime_error("no renderer serves " + command.ClassName());
    // The stream keeps the output of earlier commands, so the length beforehand marks where this
    // one begins: with 120 bytes present and 30 added, only those 30 are returned.
    const std::size_t before = FStream.Data().size();
    renderer->Render(command, {&FStream, &FSettings, &FXref, FPageHeight, &FPrinter, FGraphicsCanvas});
    return FStream.Data().substr(before);
}

void TPageHarness::WritePdf(const std::string& fileName, double pageWidth) const {
    std::string out = "%PDF-1.4\r\n";
    std::vector<std::size_t> offsets;
    // Records where the object starts, then numbers it by how many have been recorded. The
    // references in the bodies below (2 0 R to 5 0 R) are fixed text, so the order of these calls
    // must not change.
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\r\n" + body + "\r\nendobj\r\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdf::TPDFUtils::ExtToStr(pageWidth) + " " +
           pdf::TPDFUtils::ExtToStr(FPageHeight) +
           "] /Resources << /ProcSet [/PDF] /ExtGState << /GS1 4 0 R >> >> /Contents 5 0 R >>");
    object("<< /Type /ExtGState /SA true >>");
    // /Length counts the content alone, without the line breaks that set it off from the stream
    // keywords.
    object("<< /Length " + std::to_string(Content().size()) + " >>\r\nstream\r\n" + Content() + "\r\nendstream");
    const std::size_t xref = out.size();
    // Entry 0 is the head of the free list, so five objects give a section of six entries.
    out += "xref\r\n0 " + std::to_string(offsets.size() + 1) + "\r\n0000000000 65535 f\r\n";
    for (std::size_t offset : offsets) {
        char entry[32];
        // Cross-reference entries are exactly 20 bytes including CR LF, which lets readers find
        // one by multiplication. The first object follows the 10-byte file header, so its entry
        // starts with 0000000010.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        out += entry;
    }
    out += "trailer\r\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\r\nstartxref\r\n" +
           std::to_string(xref) + "\r\n%%EOF\r\n";
    platform::WriteFileBytes(fileName, out);
}

// Empty lines are kept: "q", CR LF, CR LF gives "q" and an empty string. Empty content gives no
// lines.
std::vector<std::string> ContentLines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) throw std::runtime_error("content does not end with CR LF: " + content.substr(start));
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void TRaster::At(double xPoints, double yPoints, int& r, int& g, int& b) const {
    // At 144 dpi there are 2 pixels per point, so 10.3 points falls on pixel 20.
    const int x = static_cast<int>(xPoints * PixelsPerPoint), y = static_cast<int>(yPoints * PixelsPerPoint);
    if (x < 0 || y < 0 || x >= Width || y >= Height) throw std::out_of_range("point outside the raster");
    // Samples run row by row, three bytes a pixel: in a raster 100 wide, x 3 and y 2 start at byte
    // 609.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 3;
    r = Rgb[i];
    g = Rgb[i + 1];
    b = Rgb[i + 2];
}

namespace {

TRaster ReadPpm(const std::string& ppm, int dpi) {
    // Binary PPM: "P6", width, height, maximum value, one whitespace, samples.
    std::size_t pos = 0;
    // Each call moves the shared position on and leaves it at the whitespace after the token,
    // which the step to the samples relies on.
    auto token = [&]() {
        while (pos < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[pos]))) ++pos;
        std::size_t start = pos;
        while (pos < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[pos]))) ++pos;
        return ppm.substr(start, pos - start);
    };
    if (token() != "P6") throw std::runtime_error("the reader did not write a binary PPM");
    TRaster raster;
    raster.Width = std::stoi(token());
    raster.Height = std::stoi(token());
    if (token() != "255") throw std::runtime_error("unexpected PPM sample depth");
    // Exactly one byte is skipped. Skipping all whitespace would swallow first samples that happen
    // to equal a space or line feed.
    ++pos;
    const std::size_t size = static_cast<std::size_t>(raster.Width) * static_cast<std::size_t>(raster.Height) * 3;
    if (ppm.size() < pos + size) throw std::runtime_error("truncated PPM");
    raster.Rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(pos), ppm.begin() + static_cast<std::ptrdiff_t>(pos + size));
    raster.PixelsPerPoint = dpi / 72.0;
    return raster;
}

}  // namespace

TRaster Rasterise(const std::string& pdfFile, int dpi, const std::string& workDir) {
    const std::string root = workDir + "/raster";
    // With -singlefile the tool adds no page number to the name, so the result is found at the
    // root plus ".ppm".
    auto result = RunCommand({"pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile", pdfFile, root});
    if (result.ExitCode != 0) throw std::runtime_error("pdftoppm failed: " + result.Output);
    // Poppler reports bad content operators ("Syntax Error: No path in stroke") and carries on.
    if (result.Output.find("Error") != std::string::npos) throw std::runtime_error("pdftoppm: " + result.Output);
    return ReadPpm(platform::ReadFileBytes(root + ".ppm"), dpi);
}

TRaster RasteriseWithMuPDF(const std::string& pdfFile, int dpi, const std::string& workDir) {
    const std::string file = workDir + "/raster-mupdf.ppm";
    auto result = RunCommand({"mutool", "draw", "-q", "-N", "-r", std::to_string(dpi), "-o", file, pdfFile, "1"});
    // Stricter than the other rasteriser: any output at all counts as a failure, even when the
    // exit code is 0.
    if (result.ExitCode != 0 || !result.Output.empty()) throw std::runtime_error("mutool draw: " + result.Output);
    return ReadPpm(platform::ReadFileBytes(file), dpi);
}

}  // namespace testing_support
