/*
 * Encodes text as a bar code through zint and paints the result as a vector metafile. The
 * constructor does the encoding and copies zint's rectangles and text lines into the object, so
 * the zint symbol lives no longer than the constructor. MetaFile scales that stored geometry to a
 * box in microns. DrawCommand chooses the box, calls MetaFile for it and wraps the bytes in a
 * command for the page.
 */
#include "reports/engine/TBarCode.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pdf/core/EReportError.h"
#include "pdf/core/TDraw2DBarCode.h"
#include "pdf/core/TDrawBarCode.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "platform/text/Unicode.h"

namespace reports {

namespace {

using TSymbology = TLayoutComponent::TSymbology;

// zint symbols must be released with ZBarcode_Delete, not delete. Through the smart pointer this
// also happens when encoding raises halfway.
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
    // Reached by a value that matches no case above; it is encoded as Code 128.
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

// The symbol with the quiet zones its readers need around it.
TSymbol Encode(TSymbology symbology, const std::string& data, bool showText) {
    TSymbol s(ZBarcode_Create());
    if (!s) throw pdf::EReportError("bar code: out of memory");
    s->symbology = ZintSymbology(symbology);
    // The data is UTF-8, and this mode makes zint read it as such instead of as raw bytes.
    s->input_mode = UNICODE_MODE;
    s->show_hrt = showText ? 1 : 0;
    switch (symbology) {
        case TSymbology::QRCode:
        case TSymbology::DataMatrix:
            // Widths are in modules: 4 on each side for a QR Code, 2 for a Data Matrix, both
            // horizontally and vertically. The linear codes in the default case get 10, to the
            // left and right only.
            s->whitespace_width = s->whitespace_height = symbology == TSymbology::QRCode ? 4 : 2;
            if (symbology == TSymbology::DataMatrix) s->option_3 = DM_SQUARE;  // square symbols only
            break;
        case TSymbology::EAN13: break;  // its quiet zones are part of the symbol
        default: s->whitespace_width = 10; break;
    }
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    // zint's warnings are numbered below ZINT_ERROR and pass, so a symbol with a warning is still
    // used. The reason is copied into the exception text before unwinding frees the symbol that
    // holds errtxt.
    if (rc >= ZINT_ERROR)
        throw pdf::EReportError(std::string(SymbologyName(symbology)) + " bar code of \"" + data +
                                "\": " + (s->errtxt[0] ? s->errtxt : "cannot be encoded"));
    return s;
}

}  // namespace

// FShowText asks IsTwoDimensional, which reads FSymbology. That works because FSymbology is
// declared first in the class and is therefore initialised first; keep that order. Two-dimensional
// codes end up without text whatever the caller asked for.
TBarCode::TBarCode(TSymbology symbology, const std::string& data, bool showText)
    : FSymbology(symbology), FData(data), FShowText(showText && !IsTwoDimensional()) {
    if (data.empty()) throw pdf::EReportError(std::string(SymbologyName(symbology)) + " bar code: no data to encode");
    TSymbol s = Encode(symbology, data, FShowText);
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector)
        throw pdf::EReportError(std::string(SymbologyName(symbology)) + " bar code: " + s->errtxt);
    FWidth = s->vector->width;
    FHeight = s->vector->height;
    // The rectangle and string lists belong to the symbol, which is freed when the constructor
    // ends, so their contents are copied. Only rectangles with colour -1, zint's plain foreground,
    // are kept as bars.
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

// Converts the box to device pixels (25400 microns are one inch, so 600 pixels) and stretches the
// symbol separately in each direction. Painting order matters: the background covers the whole box
// first, then come the bars, then the text. A box too small for one pixel is still given one, so
// neither side is zero.
std::string TBarCode::MetaFile(std::int32_t width, std::int32_t height, pdf::TColor bars,
                               pdf::TColor background) const {
    const auto pixels = [](std::int32_t microns) {
        return std::max(1, static_cast<int>(std::lround(microns * static_cast<double>(kPixelsPerInch) / 25400.0)));
    };
    const int w = pixels(width), h = pixels(height);
    const double sx = w / FWidth, sy = h / FHeight;
    pdf::TMetaFileWriter emf(w, h, kPixelsPerInch);
    emf.SetDescription(u"Gerador de PDF Tellaro\0bar code\0");
    emf.SelectStockObject(pdf::kNullPen);
    emf.SelectObject(emf.CreateBrush(pdf::kBsSolid, background));
    emf.Rectangle({0, 0, w, h});
    emf.SelectObject(emf.CreateBrush(pdf::kBsSolid, bars));
    // Both edges are rounded, not the position and the width, so that touching rectangles still
    // touch after scaling. At 1.3 pixels per unit, a bar from 2 to 4 becomes 3 to 5 and its
    // neighbour starting at 4 also starts at 5. A separately rounded width of 3 would reach 6 and
    // overlap it.
    for (const TRectangle& r : FBars)
        emf.Rectangle({static_cast<std::int32_t>(std::lround(r.X * sx)), static_cast<std::int32_t>(std::lround(r.Y * sy)),
                       static_cast<std::int32_t>(std::lround((r.X + r.Width) * sx)),
                       static_cast<std::int32_t>(std::lround((r.Y + r.Height) * sy))});
    if (!FTexts.empty()) {
        // Glyphs keep their shape: the text is as tall as the narrower stretch allows.
        emf.SetBkMode(pdf::kBkTransparent);
        emf.SetTextColor(bars);
        pdf::TMetaFont font;
        font.Name = "Arial";
        const double scale = std::min(sx, sy);
        // Each text has its own size, so a font is made, used and deleted per text. The baseline
        // is limited by the box: with h = 300 and an em of 50 it lies no lower than 300 - 11 =
        // 289.
        for (const TText& t : FTexts) {
            const int em = std::max(1, static_cast<int>(std::lround(t.Size * scale)));
            // A negative height asks GDI for that em size; a positive one would mean the cell
            // height, which includes the internal leading.
            font.Height = -em;
            // zint sets the baseline on the symbol's bottom edge; the font's
            // descent (about a fifth of the em for Arial) stays inside the box.
            const auto baseline = std::min(static_cast<std::int32_t>(std::lround(t.Baseline * sy)),
                                           static_cast<std::int32_t>(h - std::lround(em * 0.22)));
            const std::uint32_t handle = emf.CreateFont(font);
            emf.SelectObject(handle);
            emf.SetTextAlign(pdf::kTaBaseline | (t.Align == 1 ? pdf::kTaLeft : t.Align == 2 ? pdf::kTaRight : pdf::kTaCenter));
            const std::u16string text = platform::Utf8ToUtf16(t.Text);  // zint's text is UTF-8
            emf.ExtTextOutW(static_cast<std::int32_t>(std::lround(t.X * sx)), baseline, 0, {}, text);
            // A font still selected must not be deleted, so the stock font takes its place first.
            emf.SelectStockObject(pdf::kSystemFont);
            emf.DeleteObject(handle);
        }
    }
    return emf.Finish();
}

std::unique_ptr<pdf::TDrawCommand> TBarCode::DrawCommand(const TLayoutComponent& component, std::int32_t left,
                                                         std::int32_t top, std::int32_t width,
                                                         std::int32_t height) const {
    std::unique_ptr<pdf::TDrawMetaFileCommand> command;
    // The smaller of the two scales makes the symbol fit both ways. A symbol of 50 x 50 units in a
    // box of 30000 x 20000 gets min(600, 400) = 400, so it is 20000 square and starts 5000 to the
    // right of the box's left edge.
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
    // Uses the command's final size, not the component's box, so it must follow the assignments
    // above. For a two-dimensional code this is what keeps the horizontal and vertical stretch
    // equal.
    command->MetaFile.LoadFromBytes(MetaFile(command->Width, command->Height, component.BarColor, component.BackgroundColor));
    command->MetaFile.SetSourceName(component.Path);
    return command;
}

}  // namespace reports
