#include "reports/engine/TBarCode.h"

#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pdf/core/EReportError.h"
#include "pdf/core/TDraw2DBarCode.h"
#include "pdf/core/TDrawBarCode.h"

namespace reports {

namespace {

using TSymbology = TLayoutComponent::TSymbology;

struct TSymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using TSymbol = std::unique_ptr<zint_symbol, TSymbolDeleter>;

int ZintSymbology(TSymbology s) {
    switch (s) {
        case TSymbology::Code128: return BARCODE_CODE128;
        case TSymbology::EAN13: return BARCODE_EANX;
        case TSymbology::Code39: return BARCODE_CODE39;
        case TSymbology::Interleaved2of5: return BARCODE_C25INTER;
        case TSymbology::QRCode: return BARCODE_QRCODE;
        case TSymbology::DataMatrix: return BARCODE_DATAMATRIX;
    }
    return BARCODE_CODE128;
}

const char* SymbologyName(TSymbology s) {
    switch (s) {
        case TSymbology::Code128: return "Code 128";
        case TSymbology::EAN13: return "EAN-13";
        case TSymbology::Code39: return "Code 39";
        case TSymbology::Interleaved2of5: return "Interleaved 2 of 5";
        case TSymbology::QRCode: return "QR Code";
        case TSymbology::DataMatrix: return "Data Matrix";
    }
    return "";
}

void Colour(char (&target)[10], pdf::TColor c) {
    std::snprintf(target, sizeof target, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The symbol with the quiet zones its readers need around it.
TSymbol Encode(TSymbology symbology, const std::string& data, bool showText, pdf::TColor bars, pdf::TColor background) {
    TSymbol s(ZBarcode_Create());
    if (!s) throw pdf::EReportError("bar code: out of memory");
    s->symbology = ZintSymbology(symbology);
    s->input_mode = UNICODE_MODE;
    s->show_hrt = showText ? 1 : 0;
    switch (symbology) {
        case TSymbology::QRCode:
        case TSymbology::DataMatrix:
            s->whitespace_width = s->whitespace_height = symbology == TSymbology::QRCode ? 4 : 2;
            break;
        case TSymbology::EAN13: break;  // its quiet zones are part of the symbol
        default: s->whitespace_width = 10; break;
    }
    Colour(s->fgcolour, bars);
    Colour(s->bgcolour, background);
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    if (rc >= ZINT_ERROR)
        throw pdf::EReportError(std::string(SymbologyName(symbology)) + " bar code of \"" + data +
                                "\": " + (s->errtxt[0] ? s->errtxt : "cannot be encoded"));
    return s;
}

void PutLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TBarCode::TBarCode(TSymbology symbology, const std::string& data, bool showText)
    : FSymbology(symbology), FData(data), FShowText(showText && !IsTwoDimensional()) {
    if (data.empty()) throw pdf::EReportError(std::string(SymbologyName(symbology)) + " bar code: no data to encode");
    TSymbol s = Encode(symbology, data, FShowText, pdf::kBlack, pdf::kWhite);
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector)
        throw pdf::EReportError(std::string(SymbologyName(symbology)) + " bar code: " + s->errtxt);
    FWidth = s->vector->width;
    FHeight = s->vector->height;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1) FBars.push_back({r->x, r->y, r->width, r->height});
    for (const zint_vector_string* t = s->vector->strings; t; t = t->next)
        FTexts.push_back({std::string(reinterpret_cast<const char*>(t->text), static_cast<std::size_t>(t->length)),
                          t->x, t->y, t->fsize, t->halign});
    FHumanReadable = reinterpret_cast<const char*>(s->text);
}

bool TBarCode::IsTwoDimensional() const {
    return FSymbology == TSymbology::QRCode || FSymbology == TSymbology::DataMatrix;
}

std::string TBarCode::PaintBitmap(int pixelsPerModule, pdf::TColor bars, pdf::TColor background) const {
    TSymbol s = Encode(FSymbology, FData, FShowText, bars, background);
    s->scale = static_cast<float>(std::max(1, pixelsPerModule)) / 2.0f;
    if (ZBarcode_Buffer(s.get(), 0) >= ZINT_ERROR || !s->bitmap)
        throw pdf::EReportError(std::string(SymbologyName(FSymbology)) + " bar code: " + s->errtxt);
    // Two colours, one bit a pixel: bars and background, as zint paints them.
    const int w = s->bitmap_width, h = s->bitmap_height;
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(w) + 31) / 32) * 4;
    const std::uint32_t dataSize = rowBytes * static_cast<std::uint32_t>(h);
    const std::uint32_t offset = 14 + 40 + 8;
    std::string bmp;
    bmp.reserve(offset + dataSize);
    bmp += "BM";
    PutLE(bmp, offset + dataSize, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, offset, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, static_cast<std::uint32_t>(w), 4);
    PutLE(bmp, static_cast<std::uint32_t>(h), 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, dataSize, 4);
    PutLE(bmp, 11811, 4);  // 300 pixels per inch
    PutLE(bmp, 11811, 4);
    PutLE(bmp, 2, 4);
    PutLE(bmp, 2, 4);
    auto rgbQuad = [&](pdf::TColor c) {
        bmp += static_cast<char>((c >> 16) & 0xFF);
        bmp += static_cast<char>((c >> 8) & 0xFF);
        bmp += static_cast<char>(c & 0xFF);
        bmp += '\0';
    };
    rgbQuad(background);
    rgbQuad(bars);
    const unsigned char barR = bars & 0xFF, barG = (bars >> 8) & 0xFF, barB = (bars >> 16) & 0xFF;
    std::string row(rowBytes, '\0');
    for (int y = h - 1; y >= 0; --y) {  // bottom-up
        std::fill(row.begin(), row.end(), '\0');
        const unsigned char* pixels = s->bitmap + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = pixels + x * 3;
            if (p[0] == barR && p[1] == barG && p[2] == barB)
                row[static_cast<std::size_t>(x) / 8] = static_cast<char>(row[static_cast<std::size_t>(x) / 8] | (0x80 >> (x % 8)));
        }
        bmp += row;
    }
    return bmp;
}

std::unique_ptr<pdf::TDrawCommand> TBarCode::DrawCommand(const TLayoutComponent& component, std::int32_t left,
                                                         std::int32_t top, std::int32_t width,
                                                         std::int32_t height) const {
    std::unique_ptr<pdf::TDrawMetaFileCommand> command;
    if (IsTwoDimensional()) {
        command = std::make_unique<pdf::TDraw2DBarCode>();
        // Square modules: the symbol keeps its proportions, centred in the box.
        const double scale = std::min(width / FWidth, height / FHeight);
        const auto w = static_cast<std::int32_t>(FWidth * scale), h = static_cast<std::int32_t>(FHeight * scale);
        command->Left = left + (width - w) / 2;
        command->Top = top + (height - h) / 2;
        command->Width = w;
        command->Height = h;
    } else {
        command = std::make_unique<pdf::TDrawBarCode>();
        command->Left = left;
        command->Top = top;
        command->Width = width;
        command->Height = height;
    }
    command->Border = component.Border;
    command->Bitmap.LoadFromBytes(PaintBitmap(6, component.BarColor, component.BackgroundColor));
    command->Bitmap.SetSourceName(component.Path);
    return command;
}

}  // namespace reports
