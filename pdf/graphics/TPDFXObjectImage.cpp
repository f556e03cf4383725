/*
 * Encodes a bitmap as a PDF image object, kept in memory or in a temporary file until it is saved.
 * CreateXObject runs the steps in a fixed order: shrink the bitmap, write its size, choose the
 * sample format, then encode, compress, encrypt and append the data. FSampleFormat carries the
 * choice made for the dictionary to the code that writes the samples, so the two have to agree. A
 * non-empty FTempFileName marks the file case, in which the stream is closed after building and
 * reopened for saving.
 */
#include "pdf/graphics/TPDFXObjectImage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "platform/Exception.h"
#include "platform/Random.h"
#include "platform/Stream.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

namespace {

// The palette order decides the meaning of a bit. Here 0 is black, as in DeviceGray with one bit
// per sample, so rows can be written unchanged.
bool IsBlackWhite(const platform::TBitmap& b) {
    const auto& p = b.Palette();
    return b.BitsPerPixel() == 1 && p.size() == 2 && p[0] == platform::kBlack && p[1] == platform::kWhite;
}

// Here 0 is white, so the rows have to be inverted when they are written.
bool IsWhiteBlack(const platform::TBitmap& b) {
    const auto& p = b.Palette();
    return b.BitsPerPixel() == 1 && p.size() == 2 && p[0] == platform::kWhite && p[1] == platform::kBlack;
}

bool HasGreyPalette(const platform::TBitmap& b) {
    for (platform::TColor c : b.Palette())
        if (platform::ColorRed(c) != platform::ColorGreen(c) || platform::ColorGreen(c) != platform::ColorBlue(c))
            return false;
    // An empty palette passes the loop without a mismatch, so the bitmap must also be paletted to
    // count.
    return b.IsPaletted();
}

// The image's name may be any text of the report: only its safe characters
// reach the file name, and a counter and random digits keep every file new.
std::string CreatePrivateTempFile(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) throw platform::EStreamError("no temporary folder for image files: " + ec.message());
    std::string stem;
    // Works byte by byte, so a character of several bytes gives several underscores: in UTF-8
    // "Logo 1/é" becomes "Logo_1___". The stem stops at 48 bytes to keep the file name short.
    for (char c : name) {
        if (stem.size() >= 48) break;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        stem += plain ? c : '_';
    }
    // Atomic, so images created on different threads of one process get different numbers; the
    // random digits tell processes apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string file = (folder / ("tellaro-" + stem + "-" + std::to_string(counter.fetch_add(1)) + "-" +
                                            TPDFUtils::BytesToHex(platform::RandomBytes(6)) + ".tmp"))
                                     .string();
        // "x": fails when the file exists, so nothing already there is reused.
        if (std::FILE* f = std::fopen(file.c_str(), "wbx")) {
            std::fclose(f);
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
            return file;
        }
        // Only a name that is already taken is worth another attempt. Other errors, such as a full
        // disk, would come back and are reported at once.
        if (errno != EEXIST)
            throw platform::EStreamError("cannot create temporary image file \"" + file + "\": " +
                                         std::strerror(errno));
    }
    throw platform::EStreamError("cannot create a new temporary image file in \"" + folder.string() + "\"");
}

}  // namespace

TPDFXObjectImage::TPDFXObjectImage() = default;

TPDFXObjectImage::~TPDFXObjectImage() {
    // The stream has to let go of the file first, because some platforms refuse to delete an open
    // file.
    FTempStream.reset();
    if (!FTempFileName.empty()) {
        // The error_code form of remove reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove(FTempFileName, ec);
    }
}

void TPDFXObjectImage::CreateTempStream() {
    if (PDFSettings().CacheImages()) {
        // FTempFileName stays empty on this path, which is how the later steps recognise a memory
        // stream.
        TPDFXObject::CreateTempStream();
        return;
    }
    // The name is stored before the stream is opened, so the destructor removes the file even if
    // opening it throws.
    FTempFileName = CreatePrivateTempFile(FName);
    FTempStream = std::make_unique<platform::TFileStream>(FTempFileName, platform::TFileStream::TMode::Create);
}

void TPDFXObjectImage::Line(const std::string& text) { TPDFUtils::WriteLine(*FTempStream, text); }

void TPDFXObjectImage::ScaleToDisplaySize() {
    if (!PDFSettings().ScaleImages() || !FStretch) return;
    int width = TPDFUtils::PointsToPixels(FWidth), height = TPDFUtils::PointsToPixels(FHeight);
    // One side larger than the display size is enough to go on, and then both sides take the
    // display size: a 400 by 50 bitmap shown at 200 by 100 pixels becomes 200 by 100.
    if (width >= FBitmap->Width() && height >= FBitmap->Height()) return;
    // A picture shown smaller than a pixel still keeps one.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Masks must stay exact 1-bit stencils; averaging would blur them into colour.
    *FBitmap = FBitmap->Stretched(width, height,
                                  FMask ? platform::TStretchMode::smNearest : platform::TStretchMode::smAverage);
}

// Writes the dictionary entries for the samples and sets the matching FSampleFormat. A reader
// decodes by the entries while WriteStreamData writes by the format, so change them together.
void TPDFXObjectImage::ChooseSampleFormat(bool jpeg) {
    platform::TBitmap& bitmap = *FBitmap;
    if (FMask) {
        // An image mask has one bit per sample, so any other bitmap is reduced first; the palette
        // is then tested again to choose the row order.
        if (!IsBlackWhite(bitmap) && !IsWhiteBlack(bitmap)) bitmap.Mask(platform::kWhite);
        Line("/BitsPerComponent 1");
        Line("/ImageMask true");
        // With this Decode array a 0 sample paints and a 1 sample is left out. Inverting rows of a
        // white-first palette makes black the painted part there too.
        Line("/Decode [0 1]");
        FSampleFormat = IsWhiteBlack(bitmap) ? TSampleFormat::sfInvertedRows1 : TSampleFormat::sfRows1;
        return;
    }
    // Grey samples only where the palette really is black and white (either
    // order); other two-colour pictures keep their colours as RGB.
    if (!jpeg && (IsBlackWhite(bitmap) || IsWhiteBlack(bitmap))) {
        Line("/ColorSpace /DeviceGray");
        Line("/BitsPerComponent 1");
        FSampleFormat = IsWhiteBlack(bitmap) ? TSampleFormat::sfInvertedRows1 : TSampleFormat::sfRows1;
        return;
    }
    // A 16-colour picture becomes grey levels only when its palette is grey;
    // palette indices are not grey levels, and colour pictures stay in colour.
    if (!jpeg && bitmap.BitsPerPixel() == 4 && PDFSettings().ScaleImages() && HasGreyPalette(bitmap)) {
        // /Width and /Height are already written, so a conversion at this point may change the
        // sample depth but not the size.
        bitmap.ConvertToGrayscale();
        Line("/ColorSpace /DeviceGray");
        Line("/BitsPerComponent 8");
        FSampleFormat = TSampleFormat::sfGray8;
        return;
    }
    // With JPEG on, black-and-white and grey pictures come here too, because the branches above
    // require it to be off.
    Line("/ColorSpace /DeviceRGB");
    Line("/BitsPerComponent 8");
    FSampleFormat = jpeg ? TSampleFormat::sfJPEG : TSampleFormat::sfRGB24;
}

void TPDFXObjectImage::CreateXObject() {
    if (!FBitmap || FBitmap->Empty())
        throw EPDFError("image \"" + FName + "\" (object " + std::to_string(FReferenceNumber) +
                        "): no picture to write");
    Line(std::to_string(FReferenceNumber) + " 0 obj");
    Line("<< /Type /XObject");
    // Has to run before /Width and /Height are written, since they must state the size of the
    // shrunken bitmap.
    ScaleToDisplaySize();
    Line("/Subtype /Image");
    Line("/Width " + std::to_string(FBitmap->Width()));
    Line("/Height " + std::to_string(FBitmap->Height()));
    const bool jpeg = PDFSettings().UseJPEGCompression() && !FMask;
    // Filters are listed in decoding order: a reader inflates first and then decodes the JPEG, so
    // the data is made the other way round.
    Line(jpeg ? "/Filter [/FlateDecode /DCTDecode]" : "/Filter /FlateDecode");
    ChooseSampleFormat(jpeg);
    // Refers to the next object number, so the mask has to be added directly after its image:
    // image 12 points to 13 0 R.
    if (FTransparent) Line("/Mask " + std::to_string(FReferenceNumber + 1) + " 0 R");
    // Also closes the dictionary, so further entries have to be written before this call.
    ProcessStream();
    FBitmap = nullptr;  // not owned, and not needed once encoded
    if (!FTempFileName.empty()) {
        // A job may hold thousands of pictures until its end: keeping each
        // file open would run out of descriptors, and a write error would
        // only show as a damaged picture. Close now, reopen when saved.
        static_cast<platform::TFileStream&>(*FTempStream).Close();
        FTempStream.reset();
    }
}

void TPDFXObjectImage::SaveXObject(std::int64_t position) {
    // Only a file stream closed by CreateXObject is reopened; a memory stream is still there and
    // is used as it is.
    if (!FTempFileName.empty() && !FTempStream)
        FTempStream = std::make_unique<platform::TFileStream>(FTempFileName, platform::TFileStream::TMode::Read);
    TPDFXObject::SaveXObject(position);
    // Gives back the descriptor; the file itself stays until the destructor removes it.
    if (!FTempFileName.empty()) FTempStream.reset();
}

void TPDFXObjectImage::WriteStreamData(platform::TStream& stream) {
    const platform::TBitmap& bitmap = *FBitmap;
    const int height = bitmap.Height();
    switch (FSampleFormat) {
        case TSampleFormat::sfJPEG:
            // Turns the level round: level 1 passes 100 to the encoder and level 100 passes 1.
            stream.Write(platform::EncodeJPEG(bitmap, std::abs(PDFSettings().ImageCompressionLevel() - 101)));
            return;
        case TSampleFormat::sfRGB24: {
            // PDF rows end on a byte boundary without further padding, so a row is exactly three
            // bytes per pixel: 5 pixels take 15 bytes.
            std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.Width()) * 3);
            for (int y = 0; y < height; ++y) {
                bitmap.CopyRowRGB(y, row.data());
                stream.Write(row.data(), row.size());
            }
            return;
        }
        case TSampleFormat::sfInvertedRows1: {
            std::vector<std::uint8_t> row(bitmap.RowBytes());
            // The unused low bits of a row's last byte stay zero.
            const int used = bitmap.Width() % 8;
            // A width of 10 uses 2 bits of the last byte, giving the mask 0xC0. A width of 16 uses
            // that byte fully, so the remainder 0 must give 0xFF and not an empty mask.
            const auto lastMask = static_cast<std::uint8_t>(used ? 0xFF << (8 - used) : 0xFF);
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* bits = bitmap.ScanLine(y);
                for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(~bits[i]);
                // Inverting also sets the padding bits, so they are cleared again here.
                if (!row.empty()) row.back() &= lastMask;
                stream.Write(row.data(), row.size());
            }
            return;
        }
        case TSampleFormat::sfRows1:
        case TSampleFormat::sfGray8:
            for (int y = 0; y < height; ++y) stream.Write(bitmap.ScanLine(y), bitmap.RowBytes());
            return;
    }
}

void TPDFXObjectImage::ProcessStream() {
    platform::TMemoryStream data;
    WriteStreamData(data);
    // Compression comes before encryption, because encrypted bytes hardly shrink and a reader
    // decrypts before it applies the filters.
    TPDFUtils::CompressStream(data, PDFSettings().CompressionLevel());
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);
    platform::TStream& out = *FTempStream;
    TPDFUtils::WriteMem(out, "/Length ");
    const std::int64_t lengthPosition = TPDFUtils::WriteLengthPlaceholder(out);
    Line(">>");
    Line("stream");
    const std::int64_t start = out.Position();
    out.Write(data.Data());
    // Taken before the line end that precedes endstream: start 200 and end 1700 give a length of
    // 1500.
    const std::int64_t end = out.Position();
    Line("");
    Line("endstream");
    Line("endobj");
    TPDFUtils::PatchLength(out, lengthPosition, end - start);
}

}  // namespace pdf
