/*
 * Replays an enhanced metafile on an IMetaGraphics target. Execute reads the header and then walks
 * the records in byte order; ProcessMetaRecord turns simple records straight into calls on the
 * target and hands the others to a Process method that decodes them first. Create records fill
 * slots of FGDIObjects, a select record applies a slot's object to the target, and a delete record
 * empties the slot. That table is sized by the header record, so indices are refused until it has
 * been played. A record that fails with EMetaFileError is logged and the replay goes on with the
 * next one.
 */
#include "pdf/graphics/TMetaFileReader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pdf/core/TPicture.h"
#include "pdf/graphics/EMetaFileError.h"
#include "pdf/graphics/IMetaGraphics.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TEmrRecord.h"
#include "pdf/graphics/TEmrUtils.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/EImageError.h"
#include "platform/graphics/TBitmap.h"
#include "platform/text/CodePage.h"

namespace pdf {

namespace {

// The position in the table is the record type, so an entry added or removed in the middle would
// shift the names after it. "Dunno" fills 0 and 69, which name no record.
constexpr std::array<const char*, 121> kRecordNames = {
    "Dunno",
    "EMR_HEADER", "EMR_POLYBEZIER", "EMR_POLYGON", "EMR_POLYLINE", "EMR_POLYBEZIERTO",
    "EMR_POLYLINETO", "EMR_POLYPOLYLINE", "EMR_POLYPOLYGON", "EMR_SETWINDOWEXTEX", "EMR_SETWINDOWORGEX",
    "EMR_SETVIEWPORTEXTEX", "EMR_SETVIEWPORTORGEX", "EMR_SETBRUSHORGEX", "EMR_EOF", "EMR_SETPIXELV",
    "EMR_SETMAPPERFLAGS", "EMR_SETMAPMODE", "EMR_SETBKMODE", "EMR_SETPOLYFILLMODE", "EMR_SETROP2",
    "EMR_SETSTRETCHBLTMODE", "EMR_SETTEXTALIGN", "EMR_SETCOLORADJUSTMENT", "EMR_SETTEXTCOLOR", "EMR_SETBKCOLOR",
    "EMR_OFFSETCLIPRGN", "EMR_MOVETOEX", "EMR_SETMETARGN", "EMR_EXCLUDECLIPRECT", "EMR_INTERSECTCLIPRECT",
    "EMR_SCALEVIEWPORTEXTEX", "EMR_SCALEWINDOWEXTEX", "EMR_SAVEDC", "EMR_RESTOREDC", "EMR_SETWORLDTRANSFORM",
    "EMR_MODIFYWORLDTRANSFORM", "EMR_SELECTOBJECT", "EMR_CREATEPEN", "EMR_CREATEBRUSHINDIRECT", "EMR_DELETEOBJECT",
    "EMR_ANGLEARC", "EMR_ELLIPSE", "EMR_RECTANGLE", "EMR_ROUNDRECT", "EMR_ARC",
    "EMR_CHORD", "EMR_PIE", "EMR_SELECTPALETTE", "EMR_CREATEPALETTE", "EMR_SETPALETTEENTRIES",
    "EMR_RESIZEPALETTE", "EMR_REALIZEPALETTE", "EMR_EXTFLOODFILL", "EMR_LINETO", "EMR_ARCTO",
    "EMR_POLYDRAW", "EMR_SETARCDIRECTION", "EMR_SETMITERLIMIT", "EMR_BEGINPATH", "EMR_ENDPATH",
    "EMR_CLOSEFIGURE", "EMR_FILLPATH", "EMR_STROKEANDFILLPATH", "EMR_STROKEPATH", "EMR_FLATTENPATH",
    "EMR_WIDENPATH", "EMR_SELECTCLIPPATH", "EMR_ABORTPATH", "Dunno", "EMR_GDICOMMENT",
    "EMR_FILLRGN", "EMR_FRAMERGN", "EMR_INVERTRGN", "EMR_PAINTRGN", "EMR_EXTSELECTCLIPRGN",
    "EMR_BITBLT", "EMR_STRETCHBLT", "EMR_MASKBLT", "EMR_PLGBLT", "EMR_SETDIBITSTODEVICE",
    "EMR_STRETCHDIBITS", "EMR_EXTCREATEFONTINDIRECTW", "EMR_EXTTEXTOUTA", "EMR_EXTTEXTOUTW", "EMR_POLYBEZIER16",
    "EMR_POLYGON16", "EMR_POLYLINE16", "EMR_POLYBEZIERTO16", "EMR_POLYLINETO16", "EMR_POLYPOLYLINE16",
    "EMR_POLYPOLYGON16", "EMR_POLYDRAW16", "EMR_CREATEMONOBRUSH", "EMR_CREATEDIBPATTERNBRUSHPT", "EMR_EXTCREATEPEN",
    "EMR_POLYTEXTOUTA", "EMR_POLYTEXTOUTW", "EMR_SETICMMODE", "EMR_CREATECOLORSPACE", "EMR_SETCOLORSPACE",
    "EMR_DELETECOLORSPACE", "EMR_GLSRECORD", "EMR_GLSBOUNDEDRECORD", "EMR_PIXELFORMAT", "EMR_DRAWESCAPE",
    "EMR_EXTESCAPE", "EMR_STARTDOC", "EMR_SMALLTEXTOUT", "EMR_FORCEUFIMAPPING", "EMR_NAMEDESCAPE",
    "EMR_COLORCORRECTPALETTE", "EMR_SETICMPROFILEA", "EMR_SETICMPROFILEW", "EMR_ALPHABLEND", "EMR_ALPHADIBBLEND",
    "EMR_TRANSPARENTBLT", "EMR_TRANSPARENTDIB", "EMR_GRADIENTFILL", "EMR_SETLINKEDUFIS", "EMR_SETTEXTJUSTIFICATION",
};

// Known records that are not converted.
bool IsUnsupported(std::uint32_t type) {
    // Asked from the default branch of ProcessMetaRecord, after the converted types have been
    // taken out. A type listed here is logged by name; one that is neither converted nor listed is
    // logged by number.
    switch (type) {
        case 23: case 29: case 31: case 58: case 65: case 66: case 68: case 79: case 80: case 117: case 119:
        case 120:
            return true;
        default:
            // The gaps between the ranges matter: 71, 75, 95 and 116 lie beside them and have
            // their own cases in ProcessMetaRecord.
            return (type >= 48 && type <= 52) || (type >= 72 && type <= 74) || (type >= 92 && type <= 94) ||
                   (type >= 96 && type <= 115);
    }
}

// The binary raster operations of EMR_SETROP2, R2_BLACK (1) to R2_WHITE (16).
constexpr std::array<TMetaPenMode, 16> kPenModes = {
    pmBlack, pmNotMerge, pmMaskNotPen, pmNotCopy, pmMaskPenNot, pmNot, pmXor, pmNotMask,
    pmMask, pmNotXor, pmNop, pmMergeNotPen, pmCopy, pmMergePenNot, pmMerge, pmWhite};

bool Finite(float v) { return std::isfinite(v); }

// One NaN or infinity among the six values is enough to refuse the transform, since it would
// spread into the points mapped through it.
bool Finite(const TMetaXForm& x) {
    return Finite(x.M11) && Finite(x.M12) && Finite(x.M21) && Finite(x.M22) && Finite(x.Dx) && Finite(x.Dy);
}

// Target pixels per metafile device pixel along one side.
float ViewScale(std::int64_t target, std::int64_t frame, double pixelsPerMm) {
    // The frame is in hundredths of a millimetre, hence the factor 100. With a target of 1000
    // pixels, a frame of 10000 (100 mm) and 4 pixels per mm, the frame is 400 device pixels wide
    // and the scale is 1000 * 100 / 10000 / 4 = 2.5. The frame's sign is dropped, while a negative
    // target keeps its sign in the result.
    if (frame < 0) frame = -frame;
    // An empty frame would divide by zero; an empty target has nothing to scale to. Both give 0.
    if (frame == 0 || target == 0) return 0.0f;
    const double scale = (double(target) * 100.0) / double(frame) / pixelsPerMm;
    const auto single = static_cast<float>(scale);
    // A pixelsPerMm of 0 makes the quotient infinite, and it comes back as 0 here, so the result
    // is finite in every case.
    return std::isfinite(single) ? single : 0.0f;
}

// Present tells a record without a source from one whose bitmap has no pixels. The blit methods
// treat the first as a pattern operation and draw nothing for the second.
struct TRecordBitmap {
    bool Present = false;
    platform::TBitmap Bitmap;
};

// The device-independent bitmap an offset-and-size pair pair of a bitmap
// record names. A record without one (both sizes 0) has none.
TRecordBitmap ReadBitmap(const TEmrRecord& r, std::uint32_t usage, std::uint32_t offBmi, std::uint32_t cbBmi,
                         std::uint32_t offBits, std::uint32_t cbBits) {
    TRecordBitmap out;
    // The header size alone decides: when it is 0, the offsets and cbBits are not looked at.
    if (cbBmi == 0) return out;
    const std::string_view info = r.Data(offBmi, cbBmi, "bitmap header");
    const std::string_view bits = r.Data(offBits, cbBits, "bitmap bits");
    try {
        // Usage 1 means that the colour table holds palette indices; any other value is read as
        // RGB colours.
        out.Bitmap = platform::ReadDIB(info, bits,
                                       usage == 1 ? platform::TDIBColorUsage::duPaletteIndices
                                                  : platform::TDIBColorUsage::duRGBColors);
    } catch (const platform::EImageError& e) {
        // Execute catches EMetaFileError for each record, so an image error is turned into a
        // failure of the record here. Left as it is, it would end the whole replay.
        r.Fail(std::string("bitmap: ") + e.what());
    }
    out.Present = true;
    return out;
}

// Turns a corner and a size into edges. The sum is made in 64 bits and held to the 32-bit range: x
// = 2147483000 with cx = 1000 gives a right edge of 2147483647 instead of wrapping to a negative
// one. A negative size is kept, so Right can be less than Left.
TMetaRect DestRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
    auto add = [](std::int32_t a, std::int32_t b) {
        const std::int64_t s = std::int64_t(a) + b;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
    };
    return {x, y, add(x, cx), add(y, cy)};
}

}  // namespace

TMetaFileReader::TMetaFileReader() = default;
TMetaFileReader::~TMetaFileReader() = default;

// Nothing is parsed here. Execute reads the header and the records afresh on each run, so bad data
// shows up there.
void TMetaFileReader::SetMetafile(const TPicture& picture) { FMetafile = picture.Data(); }

// Accepts any number: a type past the table, such as 121, gives "Dunno". Execute uses the result
// as the log line for records that are known but not converted.
std::string TMetaFileReader::GetMetaFileRecordDescription(std::uint32_t type) {
    return type < kRecordNames.size() ? kRecordNames[type] : "Dunno";
}

// Plays the metafile into rect on the given target. The count, the log and the header flag are
// reset first, so after the call they describe this run alone.
void TMetaFileReader::Execute(IMetaGraphics& graphics, const TMetaRect& rect) {
    FCount = 0;
    FErrorLog.clear();
    FRect = rect;
    FHeaderSeen = false;
    // This stands outside the per-record try, so an exception from reading the header leaves
    // Execute before the target is set or a record is played.
    FEnhMetaHeader = TEnhMetaHeader::Read(FMetafile);

    // Runs on every way out, including an exception that the loop does not catch. The reader then
    // keeps no pointer to a target that may be gone, and the objects made by create records are
    // freed.
    struct TRelease {
        TMetaFileReader& Reader;
        ~TRelease() {
            Reader.FMetaGraphics = nullptr;
            Reader.FGDIObjects.clear();
        }
    } release{*this};
    FMetaGraphics = &graphics;

    const std::string_view bytes = FMetafile;
    std::size_t at = 0;
    // Eight bytes hold a record's type and size. The subtraction cannot wrap, because a record is
    // accepted only if it ends within the data, so at never passes the end. A tail shorter than 8
    // bytes is left unread without a log entry.
    while (bytes.size() - at >= 8) {
        // A view of the first 8 bytes is enough to learn the size before it is known whether the
        // whole record fits.
        const TEmrRecord head(bytes.substr(at, 8), at);
        const std::uint32_t size = head.U32(4);
        // A size of 0 would keep the loop on the same record for good. With a wrong size the start
        // of the next record is unknown too, so the replay stops instead of skipping one record.
        if (size < 8 || size > bytes.size() - at) {
            Log(head.Where() + ": record size " + std::to_string(size) +
                (size < 8 ? " is below 8 bytes" : " runs past the end of the metafile") + "; the rest is not read");
            break;
        }
        // The view is cut to the record's own size, and offsets in the Process methods count from
        // its first byte, the type field.
        const TEmrRecord record(bytes.substr(at, size), at);
        // Failed and unconverted records count as well, and so does the end record.
        ++FCount;
        try {
            if (!ProcessMetaRecord(record)) Log(GetMetaFileRecordDescription(record.Type()));
        } catch (const EMetaFileError& e) {
            // Calls already made on the target for this record stay in effect; what is lost is the
            // rest of the record.
            Log(e.what());
        }
        // Tested after the try block, so an end record stops the loop however its processing went.
        // Bytes behind it are not read.
        if (record.Type() == kEmrEof) break;
        at += size;
    }
}

// Finds the table entry for a handle, or logs and returns null instead of failing the record.
// Index 0 is refused because enhanced metafiles reserve it for the metafile itself. With 5
// handles, 1 to 4 are accepted. The entry may be empty, which a caller must test separately, and
// the pointer holds only until ProcessHeader or the end of Execute clears the table.
std::unique_ptr<TMetaGDIObject>* TMetaFileReader::Slot(const TEmrRecord& record, std::uint32_t index) {
    if (index == 0 || index >= FGDIObjects.size()) {
        Log(record.Where() + ": object index " + std::to_string(index) + " outside the table of " +
            std::to_string(FGDIObjects.size()) + " handles");
        return nullptr;
    }
    return &FGDIObjects[index];
}

// Returns false for a record that is known but not converted, and Execute then logs its name. True
// means that nothing more is to be logged, even if the record was ignored. Parameters start at
// offset 8, behind the type and the size.
bool TMetaFileReader::ProcessMetaRecord(const TEmrRecord& r) {
    IMetaGraphics& g = *FMetaGraphics;
    const std::uint32_t type = r.Type();
    switch (type) {
        case kEmrHeader: ProcessHeader(r); return true;

        case kEmrPolyBezier: case kEmrPolygon: case kEmrPolyline: case kEmrPolyBezierTo: case kEmrPolyLineTo:
            ProcessPoints(r, false);
            return true;
        // The "16" types differ from the ones above in the width of a coordinate, which the second
        // argument passes on.
        case kEmrPolyBezier16: case kEmrPolygon16: case kEmrPolyline16: case kEmrPolyBezierTo16:
        case kEmrPolyLineTo16:
            ProcessPoints(r, true);
            return true;
        case kEmrPolyPolyline: case kEmrPolyPolygon: ProcessPolyPoly(r, false); return true;
        case kEmrPolyPolyline16: case kEmrPolyPolygon16: ProcessPolyPoly(r, true); return true;

        case kEmrSetWindowExtEx: g.SetWindowExt(r.SizeL(8)); return true;
        case kEmrSetWindowOrgEx: g.SetWindowOrg(r.PointL(8)); return true;
        case kEmrSetViewportExtEx: g.SetViewportExt(r.SizeL(8)); return true;
        case kEmrSetViewportOrgEx: g.SetViewportOrg(r.PointL(8)); return true;
        case kEmrSetBrushOrgEx: g.SetBrushOrg(r.PointL(8)); return true;
        case kEmrSetPixelV: {
            const TMetaPoint p = r.PointL(8);
            g.SetPixelColor(p, TEmrUtils::ColorOf(r.U32(16)));
            return true;
        }
        case kEmrSetMapperFlags: g.SetFontMapperFlags(r.U32(8)); return true;
        case kEmrSetMapMode: g.SetMapMode(r.I32(8)); return true;
        case kEmrSetBkMode: g.SetBkMode(r.I32(8)); return true;
        case kEmrSetPolyFillMode: g.SetPolyFillMode(r.I32(8)); return true;
        case kEmrSetRop2: {
            const std::uint32_t mode = r.U32(8);
            // Modes count from 1 and the array from 0, so both ends are tested before the
            // subtraction. Mode 13, for instance, reads entry 12, pmCopy. The lines below rely on
            // Fail not returning.
            if (mode < 1 || mode > kPenModes.size()) r.Fail("raster operation " + std::to_string(mode) + " unknown");
            g.GetPen().Mode = kPenModes[mode - 1];
            return true;
        }
        case kEmrSetTextAlign: g.SetTextAlignmentFlags(r.U32(8)); return true;
        case kEmrSetTextColor: g.SetTextColor(TEmrUtils::ColorOf(r.U32(8))); return true;
        case kEmrSetBkColor: g.SetBkColor(TEmrUtils::ColorOf(r.U32(8))); return true;
        case kEmrOffsetClipRgn: {
            const TMetaPoint d = r.PointL(8);
            g.OffsetClipRegion(d.X, d.Y);
            return true;
        }
        case kEmrMoveToEx: {
            const TMetaPoint p = r.PointL(8);
            g.MoveTo(p.X, p.Y);
            return true;
        }
        case kEmrSetMetaRgn: g.SetMetaRgn(); return true;
        case kEmrIntersectClipRect: g.IntersectClipRect(r.RectL(8)); return true;
        case kEmrScaleWindowExtEx: {
            const std::int32_t xNum = r.I32(8), xDenom = r.I32(12), yNum = r.I32(16), yDenom = r.I32(20);
            // Refused here so that the record is logged with its position and the target is never
            // asked to divide by zero.
            if (xDenom == 0 || yDenom == 0) r.Fail("zero denominator");
            g.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
            return true;
        }
        case kEmrSaveDC: g.SaveDC(); return true;
        case kEmrRestoreDC: g.RestoreDC(r.I32(8)); return true;
        case kEmrSetWorldTransform: {
            const TMetaXForm x = r.XForm(8);
            if (!Finite(x)) r.Fail("transform is not finite");
            g.SetWorldTransform(x);
            return true;
        }
        case kEmrModifyWorldTransform: {
            const TMetaXForm x = r.XForm(8);
            // The transform takes six 4-byte floats from offset 8, so the mode follows at 8 + 24 =
            // 32.
            const std::int32_t mode = r.I32(32);
            if (!Finite(x)) r.Fail("transform is not finite");
            g.ModifyWorldTransform(x, mode);
            return true;
        }

        case kEmrSelectObject: ProcessSelectObject(r); return true;
        case kEmrCreatePen: ProcessCreatePen(r); return true;
        case kEmrExtCreatePen: ProcessExtCreatePen(r); return true;
        case kEmrCreateBrushIndirect: ProcessCreateBrush(r); return true;
        case kEmrExtCreateFontIndirectW: ProcessCreateFont(r); return true;
        case kEmrDeleteObject: ProcessDeleteObject(r); return true;

        case kEmrAngleArc: {
            const TMetaPoint centre = r.PointL(8);
            const std::uint32_t radius = r.U32(16);
            const float start = r.F32(20), sweep = r.F32(24);
            if (!Finite(start) || !Finite(sweep)) r.Fail("angle is not finite");
            g.AngleArc(centre, radius, start, sweep);
            return true;
        }
        case kEmrEllipse: g.Ellipse(r.RectL(8)); return true;
        case kEmrRectangle: g.Rectangle(r.RectL(8)); return true;
        case kEmrRoundRect: {
            const TMetaRect box = r.RectL(8);
            g.RoundRect(box, r.SizeL(24));
            return true;
        }
        // The four records share one layout: the box at 8, the start point at 24 and the end point
        // at 32. They differ in the call they end in.
        case kEmrArc: case kEmrChord: case kEmrPie: case kEmrArcTo: {
            const TMetaRect box = r.RectL(8);
            const TMetaPoint start = r.PointL(24), end = r.PointL(32);
            if (type == kEmrArc) g.Arc(box, start, end);
            else if (type == kEmrChord) g.Chord(box, start, end);
            else if (type == kEmrPie) g.Pie(box, start, end);
            else g.ArcTo(box, start, end);
            return true;
        }
        case kEmrExtFloodFill: {
            const TMetaPoint p = r.PointL(8);
            const TColor color = TEmrUtils::ColorOf(r.U32(16));
            g.FloodFill(p, color, r.U32(20));
            return true;
        }
        case kEmrLineTo: {
            const TMetaPoint p = r.PointL(8);
            g.LineTo(p.X, p.Y);
            return true;
        }
        case kEmrSetArcDirection: g.SetArcDirection(r.I32(8)); return true;
        case kEmrBeginPath: g.BeginPath(); return true;
        case kEmrEndPath: g.EndPath(); return true;
        case kEmrCloseFigure: g.CloseFigure(); return true;
        case kEmrFillPath: g.FillPath(); return true;
        case kEmrStrokeAndFillPath: g.StrokeAndFillPath(); return true;
        case kEmrStrokePath: g.StrokePath(); return true;
        case kEmrSelectClipPath: g.SelectClipPath(r.I32(8)); return true;
        case kEmrExtSelectClipRgn: ProcessClipRegion(r); return true;

        case kEmrBitBlt: ProcessBitBlt(r); return true;
        case kEmrStretchBlt: ProcessStretchBlt(r); return true;
        case kEmrStretchDIBits: ProcessStretchDIBits(r); return true;
        // Both records keep their bitmap fields in the same places, so one method reads them. The
        // flag tells it whether the value at offset 40 is a raster operation or a colour.
        case kEmrMaskBlt: ProcessMaskBlt(r, false); return true;
        case kEmrTransparentBlt: ProcessMaskBlt(r, true); return true;

        case kEmrExtTextOutA: ProcessText(r, false); return true;
        case kEmrExtTextOutW: ProcessText(r, true); return true;
        case kEmrGradientFill: return ProcessGradient(r);

        // Accepted without drawing and without a log entry. The end record needs no work here
        // because Execute stops on it.
        case kEmrEof: case kEmrSetStretchBltMode: case kEmrGdiComment: case kEmrFillRgn: return true;

        default:
            if (IsUnsupported(type)) return false;
            // The number is logged here, so true is returned to keep Execute from adding a second
            // line for the same record.
            Log(std::to_string(type));
            return true;
    }
}

// Sizes the handle table and sets up the view. The values come from FEnhMetaHeader, which Execute
// has read already; the record itself serves for reporting a failure.
void TMetaFileReader::ProcessHeader(const TEmrRecord& r) {
    // Tested before the table is touched: a second header would otherwise wipe the objects that
    // later records still select.
    if (FHeaderSeen) r.Fail("a second header record");
    FHeaderSeen = true;
    FGDIObjects.clear();
    // Every slot starts empty and is filled by a create record.
    FGDIObjects.resize(FEnhMetaHeader.Handles);
    const TEnhMetaHeader& h = FEnhMetaHeader;
    const double pxX = h.PixelsPerMillimetreX(), pxY = h.PixelsPerMillimetreY();
    // The two sides are scaled separately, so a target of other proportions than the frame
    // stretches the picture. An empty frame gives a scale of 0.
    const float sX = ViewScale(FRect.Width(), h.Frame.Width(), pxX);
    const float sY = ViewScale(FRect.Height(), h.Frame.Height(), pxY);
    FMetaGraphics->InitializeView(h.Bounds, sX, sY);
}

void TMetaFileReader::ProcessPoints(const TEmrRecord& r, bool small) {
    // The bounds at offsets 8 to 23 are not used. The count stands at 24 and the points start at
    // 28.
    const std::uint32_t count = r.U32(24);
    const std::vector<TMetaPoint> points = TEmrUtils::CopyPoints(r, 28, count, small);
    // The target is never handed an empty list.
    if (points.empty()) return;
    IMetaGraphics& g = *FMetaGraphics;
    switch (r.Type()) {
        case kEmrPolyBezier: case kEmrPolyBezier16: g.PolyBezier(points); break;
        case kEmrPolygon: case kEmrPolygon16: g.Polygon(points); break;
        case kEmrPolyline: case kEmrPolyline16: g.PolyLine(points); break;
        case kEmrPolyBezierTo: case kEmrPolyBezierTo16: g.PolyBezierTo(points); break;
        // Reached by both widths of the line-to record, the one kind left of those that
        // ProcessMetaRecord sends here.
        default: g.PolyLineTo(points); break;
    }
}

// Draws several figures whose points lie in one run, cut up by a list of counts.
void TMetaFileReader::ProcessPolyPoly(const TEmrRecord& r, bool small) {
    const std::uint32_t figures = r.U32(24);
    const std::uint32_t total = r.U32(28);
    const std::vector<std::int32_t> counts = TEmrUtils::CopyCounts(r, 32, figures);
    // The points begin behind the counts, at 4 bytes a figure: with 3 figures, at 32 + 12 = 44.
    const std::vector<TMetaPoint> points = TEmrUtils::CopyPoints(r, 32 + std::size_t(4) * figures, total, small);
    // Summed in 64 bits, so that many large counts cannot wrap to a small total and pass the test
    // below.
    std::uint64_t sum = 0;
    for (std::int32_t c : counts) {
        // A negative count must be caught before the cast, which would turn it into a huge
        // positive one.
        if (c < 0) r.Fail("negative figure count");
        sum += static_cast<std::uint32_t>(c);
    }
    // Keeps the spans below within the points. A sum smaller than the total is accepted, and the
    // points left over are not drawn.
    if (sum > points.size()) r.Fail("figure counts add up to " + std::to_string(sum) + " of " +
                                    std::to_string(points.size()) + " points");
    const std::span<const TMetaPoint> all(points);
    IMetaGraphics& g = *FMetaGraphics;
    const bool polygon = r.Type() == kEmrPolyPolygon || r.Type() == kEmrPolyPolygon16;
    // Polygons go out in one call, so that the fill rule can act on all the figures together and
    // an inner one can leave a hole. Polylines have no fill and are drawn one at a time.
    if (polygon) {
        std::vector<std::int32_t> used;
        for (std::int32_t c : counts)
            if (c > 0) used.push_back(c);
        // Empty figures are dropped from the list; they own no points, so the others still line
        // up. Counts 4, 0, 3 are passed as 4, 3 with the first 7 points.
        if (!used.empty()) g.PolyPolygon(all.first(static_cast<std::size_t>(sum)), used);
        return;
    }
    std::size_t from = 0;
    for (std::int32_t c : counts) {
        if (c > 0) g.PolyLine(all.subspan(from, static_cast<std::size_t>(c)));
        from += static_cast<std::size_t>(c);
    }
}

void TMetaFileReader::ProcessCreatePen(const TEmrRecord& r) {
    const std::uint32_t index = r.U32(8);
    // The width is stored as a point; its X at 16 is read and its Y at 20 is skipped.
    const TMetaPen pen = TEmrUtils::PenFromLogPen(r.U32(12), r.I32(16), r.U32(24));
    // The pen is decoded before the slot is looked up, so a record that fails in decoding leaves
    // the slot's old object in place. Otherwise the new object replaces the old one, which is
    // freed. The other create methods keep the same order.
    if (auto* slot = Slot(r, index)) {
        auto object = std::make_unique<TMetaGDIObject>();
        object->GDIObjectType = gdiPen;
        object->Pen = pen;
        *slot = std::move(object);
    }
}

void TMetaFileReader::ProcessExtCreatePen(const TEmrRecord& r) {
    const std::uint32_t index = r.U32(8);
    const std::uint32_t style = r.U32(28), width = r.U32(32), brushStyle = r.U32(36), color = r.U32(40),
                        hatch = r.U32(44), entries = r.U32(48);
    std::vector<std::uint32_t> styleEntries;
    if (entries != 0) {
        // The entry count comes from the file and must be checked before the reserve, or a short
        // record could ask for gigabytes. The product is made in 64 bits, as 4 * entries could
        // wrap in 32.
        r.Require(52, std::uint64_t(4) * entries, std::to_string(entries) + " style entries");
        styleEntries.reserve(entries);
        for (std::uint32_t i = 0; i < entries; ++i) styleEntries.push_back(r.U32(52 + std::size_t(4) * i));
    }
    TMetaPen pen = TEmrUtils::PenFromExtLogPen(style, width, brushStyle, color, hatch, std::move(styleEntries));
    if (auto* slot = Slot(r, index)) {
        auto object = std::make_unique<TMetaGDIObject>();
        object->GDIObjectType = gdiPen;
        object->Pen = std::move(pen);
        *slot = std::move(object);
    }
}

void TMetaFileReader::ProcessCreateBrush(const TEmrRecord& r) {
    const std::uint32_t index = r.U32(8);
    const TMetaBrush brush = TEmrUtils::BrushFromLogBrush(r.U32(12), r.U32(16), r.U32(20));
    if (auto* slot = Slot(r, index)) {
        auto object = std::make_unique<TMetaGDIObject>();
        object->GDIObjectType = gdiBrush;
        object->Brush = brush;
        *slot = std::move(object);
    }
}

void TMetaFileReader::ProcessCreateFont(const TEmrRecord& r) {
    const std::uint32_t index = r.U32(8);
    TMetaFont font = TEmrUtils::FontFromLogFont(r, 12);
    if (auto* slot = Slot(r, index)) {
        auto object = std::make_unique<TMetaGDIObject>();
        object->GDIObjectType = gdiFont;
        // The angle has to be taken before the next line moves the font away.
        object->FontAngle = font.Escapement;
        object->Font = std::move(font);
        *slot = std::move(object);
    }
}

void TMetaFileReader::ProcessSelectObject(const TEmrRecord& r) {
    const std::uint32_t index = r.U32(8);
    IMetaGraphics& g = *FMetaGraphics;
    // The flag bit marks a stock object. These are built in and have no slot in the table, so the
    // rest of the index is looked up by number.
    if (index & kStockObjectFlag) {
        const std::uint32_t stock = index & ~kStockObjectFlag;
        // The pen and the font start as copies of the current ones, so what a helper does not set
        // stays in force; the brush starts from its defaults.
        TMetaPen pen = g.GetPen();
        TMetaBrush brush;
        TMetaFont font = g.GetFont();
        // Each helper returns true if the number is one of its own, so the chain finds the kind of
        // object by trying them in turn.
        if (TEmrUtils::StockPen(stock, pen)) {
            TEmrUtils::AssignPen(g, pen);
        } else if (TEmrUtils::StockBrush(stock, brush)) {
            TEmrUtils::AssignBrush(g, brush);
        } else if (TEmrUtils::StockFont(stock, font)) {
            g.GetFont() = font;
            // A stock font carries no stored angle, so the one left by an earlier font must be
            // cleared.
            g.SetFontAngle(0);
        } else if (stock != kDefaultPalette) {
            // The default palette passes without effect; any other number that no helper knew
            // fails the record.
            r.Fail("stock object " + std::to_string(stock) + " unknown");
        }
        return;
    }
    auto* slot = Slot(r, index);
    // An index outside the table has been logged by Slot. An empty slot is passed over silently,
    // and the current objects stay selected.
    if (!slot || !*slot) return;
    const TMetaGDIObject& object = **slot;
    switch (object.GDIObjectType) {
        case gdiFont:
            g.SetFont(object.Font);
            g.SetFontAngle(object.FontAngle);
            break;
        case gdiPen: TEmrUtils::AssignPen(g, object.Pen); break;
        case gdiBrush: TEmrUtils::AssignBrush(g, object.Brush); break;
    }
}

void TMetaFileReader::ProcessDeleteObject(const TEmrRecord& r) {
    const std::uint32_t index = r.U32(8);
    if (index & kStockObjectFlag) return;  // stock objects are never deleted
    // Frees the object and leaves the slot empty, so a later create record can use the index
    // again. Deleting an empty slot does nothing.
    if (auto* slot = Slot(r, index)) slot->reset();
}

void TMetaFileReader::ProcessClipRegion(const TEmrRecord& r) {
    const std::uint32_t dataSize = r.U32(8);
    const std::int32_t mode = r.I32(12);
    IMetaGraphics& g = *FMetaGraphics;
    constexpr std::uint32_t kHeader = 32;
    // Too short for a region header means that the record carries no region. The target gets null
    // with the mode, which is not the same as a region without rectangles. This test also keeps
    // the subtraction below from wrapping.
    if (dataSize < kHeader) {
        g.ExtSelectClipRgn(nullptr, mode);
        return;
    }
    r.Require(16, dataSize, "region data");
    const std::uint32_t count = r.U32(16 + 8);
    // Each rectangle takes 16 bytes behind the 32-byte header, so a data size of 64 allows at most
    // 2. The count must pass before the reserve below relies on it.
    if (std::uint64_t(count) * 16 > dataSize - kHeader)
        r.Fail(std::to_string(count) + " region rectangles outside the region data");
    TMetaRegion region;
    region.Bounds = r.RectL(16 + 16);
    region.Rects.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        TMetaRect rect = r.RectL(16 + kHeader + std::size_t(16) * i);
        // Edges stored in reverse are swapped, and after that a rectangle without area is dropped.
        // The region passed on therefore holds rectangles with Left < Right and Top < Bottom, and
        // can be empty.
        if (rect.Right < rect.Left) std::swap(rect.Left, rect.Right);
        if (rect.Bottom < rect.Top) std::swap(rect.Top, rect.Bottom);
        if (rect.Right > rect.Left && rect.Bottom > rect.Top) region.Rects.push_back(rect);
    }
    g.ExtSelectClipRgn(&region, mode);
}

// Without a source the record fills the destination box by its raster operation; with one, the
// bitmap is drawn at x, y and the box size is not used.
void TMetaFileReader::ProcessBitBlt(const TEmrRecord& r) {
    const std::int32_t x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
    const std::uint32_t rop = r.U32(40);
    TRecordBitmap source = ReadBitmap(r, r.U32(80), r.U32(84), r.U32(88), r.U32(92), r.U32(96));
    IMetaGraphics& g = *FMetaGraphics;
    if (!source.Present) {
        g.PatBlt(DestRect(x, y, cx, cy), rop);
        return;
    }
    if (source.Bitmap.Empty()) return;
    // The copy mode is state of the target that the draw call works under, so it has to be set
    // first. It stays set afterwards.
    g.SetCopyMode(rop);
    g.Draw(x, y, source.Bitmap);
}

// Reads the same offsets as ProcessBitBlt, but fits the bitmap into the destination box.
void TMetaFileReader::ProcessStretchBlt(const TEmrRecord& r) {
    const std::int32_t x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
    const std::uint32_t rop = r.U32(40);
    TRecordBitmap source = ReadBitmap(r, r.U32(80), r.U32(84), r.U32(88), r.U32(92), r.U32(96));
    IMetaGraphics& g = *FMetaGraphics;
    // A stretch without a source is a pattern operation, as for EMR_BITBLT.
    if (!source.Present) {
        g.PatBlt(DestRect(x, y, cx, cy), rop);
        return;
    }
    if (source.Bitmap.Empty()) return;
    g.SetCopyMode(rop);
    g.StretchDraw(DestRect(x, y, cx, cy), source.Bitmap);
}

void TMetaFileReader::ProcessStretchDIBits(const TEmrRecord& r) {
    const std::int32_t x = r.I32(24), y = r.I32(28);
    // This record has a layout of its own: the bitmap fields come before the usage and the raster
    // operation, and the destination size comes last, at 72.
    const std::uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    const std::uint32_t usage = r.U32(64), rop = r.U32(68);
    const std::int32_t cx = r.I32(72), cy = r.I32(76);
    TRecordBitmap source = ReadBitmap(r, usage, offBmi, cbBmi, offBits, cbBits);
    IMetaGraphics& g = *FMetaGraphics;
    if (!source.Present) {
        g.PatBlt(DestRect(x, y, cx, cy), rop);
        return;
    }
    if (source.Bitmap.Empty()) return;
    g.SetCopyMode(rop);
    g.StretchDraw(DestRect(x, y, cx, cy), source.Bitmap);
}

void TMetaFileReader::ProcessMaskBlt(const TEmrRecord& r, bool transparentBlt) {
    const std::int32_t x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
    // A raster operation for a mask blit, but the colour to leave out for a transparent one.
    const std::uint32_t ropOrColor = r.U32(40);
    const std::uint32_t background = r.U32(76);
    TRecordBitmap source = ReadBitmap(r, r.U32(80), r.U32(84), r.U32(88), r.U32(92), r.U32(96));
    IMetaGraphics& g = *FMetaGraphics;
    if (!source.Present) {
        // A transparent blit without a source draws nothing: its value is a colour and would mean
        // nothing as a raster operation.
        if (!transparentBlt) g.PatBlt(DestRect(x, y, cx, cy), ropOrColor);
        return;
    }
    if (source.Bitmap.Empty()) return;
    platform::TBitmap& bitmap = source.Bitmap;
    bitmap.SetTransparent(true);
    // The mask drops the top byte and keeps the three colour bytes, so 0x01FFFFFF becomes
    // 0x00FFFFFF.
    bitmap.SetTransparentColor((transparentBlt ? ropOrColor : background) & 0x00FFFFFF);
    // A transparent blit carries no raster operation, so a fixed one is used.
    g.SetCopyMode(transparentBlt ? kRopSrcAnd : ropOrColor);
    // A transparent blit stretches its source to the destination box.
    if (transparentBlt && (cx != bitmap.Width() || cy != bitmap.Height()))
        g.StretchDraw(DestRect(x, y, cx, cy), bitmap);
    else
        g.Draw(x, y, bitmap);
}

// Decodes the string to UTF-16, or to glyph indices, together with its spacing, and draws it in
// one TextRect call. In the narrow form chars counts bytes, in the wide form 16-bit units.
void TMetaFileReader::ProcessText(const TEmrRecord& r, bool wide) {
    const TMetaPoint reference = r.PointL(36);
    const std::uint32_t chars = r.U32(44);
    const std::uint32_t offString = r.U32(48);
    const std::uint32_t options = r.U32(52);
    // Without ETO_NO_RECT the rectangle always precedes offDx; with it some
    // writers leave the rectangle out, which their string offset shows.
    const bool noRect = (options & kEtoNoRect) != 0 && offString < 76;
    const TMetaRect rect = noRect ? TMetaRect{} : r.RectL(56);
    // The rectangle takes 16 bytes, from 56 to 71. Without it the spacing offset moves up from 72
    // to 56, and the string can start at 60, below the usual 76.
    const std::uint32_t offDx = r.U32(noRect ? 56 : 72);

    std::u16string text;
    if (wide) {
        // The byte length is made in 64 bits, since twice a large count would wrap in 32. The text
        // is resized after this range has been fetched.
        const std::string_view units = r.Data(offString, std::uint64_t(chars) * 2, "string");
        text.resize(chars);
        // Units are stored low byte first: the bytes 0x41 0x04 give 0x0441. Going through unsigned
        // char keeps a byte above 0x7F from spreading its sign into the upper half.
        for (std::uint32_t i = 0; i < chars; ++i)
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                            (static_cast<unsigned char>(units[2 * i + 1]) << 8));
    }
    const std::string_view ansi = wide ? std::string_view() : r.Data(offString, chars, "string");

    std::vector<std::int32_t> spacing;
    if (offDx != 0 && chars != 0) {
        // Caught here and not in Execute, so that bad spacing does not cost the text. The list
        // then stays empty.
        try {
            spacing = TEmrUtils::CopySpacing(r, offDx, chars, (options & kEtoPdy) != 0);
        } catch (const EMetaFileError& e) {
            Log(std::string(e.what()) + "; the text is drawn without it");
        }
    }
    if (!wide) {
        if (options & kEtoGlyphIndex) {
            // Glyph indices are numbers, not characters, so each byte is widened as it is, without
            // the code page.
            for (char b : ansi) text += static_cast<char16_t>(static_cast<unsigned char>(b));
        } else {
            // The spacing was read with one entry per byte, while in a double-byte code page two
            // bytes can form one character. The helper therefore gets the list along with the
            // bytes.
            text = TEmrUtils::AnsiToUtf16(ansi, platform::AnsiCodePage(), &spacing);
        }
    }

    IMetaGraphics& g = *FMetaGraphics;
    g.SetTextFlags(options);
    // This changes the target's current brush, and the solid style stays after the text is drawn.
    if (options & kEtoOpaque) g.GetBrush().Style = bsSolid;
    g.TextRect(rect, reference.X, reference.Y, text, spacing);
}

bool TMetaFileReader::ProcessGradient(const TEmrRecord& r) {
    const std::uint32_t vertices = r.U32(24), meshes = r.U32(28), mode = r.U32(32);
    // Handles a horizontal or vertical gradient between two vertices. Larger meshes and other
    // modes, such as triangles, return false and are logged by name.
    if (vertices > 2 || meshes > 2 || (mode != kGradientFillRectH && mode != kGradientFillRectV)) return false;
    if (vertices < 2 || meshes == 0) return true;  // no rectangle to fill
    constexpr std::size_t kVertex = 16;
    struct TVertex {
        TMetaPoint Point;
        TColor Color;
    };
    TVertex v[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = 36 + i * kVertex;
        v[i].Point = r.PointL(at);
        // Colour channels are 16 bits wide, and the high byte is kept: 0xFF00 becomes 0xFF. The
        // fourth channel, at offset 14 of the vertex, is not read.
        v[i].Color = static_cast<TColor>(platform::MakeColor(r.U16(at + 8) >> 8, r.U16(at + 10) >> 8, r.U16(at + 12) >> 8));
    }
    // The first rectangle names its corners by vertex index.
    const std::size_t meshAt = 36 + 2 * kVertex;
    std::uint32_t upper = 0, lower = 1;
    // A missing mesh entry, or one with indices out of range or equal, falls back to vertices 0
    // and 1. After this both indices are valid for v.
    if (r.Contains(meshAt, 8)) {
        upper = r.U32(meshAt);
        lower = r.U32(meshAt + 4);
        if (upper > 1 || lower > 1 || upper == lower) {
            upper = 0;
            lower = 1;
        }
    }
    // Colours follow their corners. With vertices (100, 50) and (0, 0) and the indices 1, 0, the
    // rectangle runs from (0, 0) to (100, 50) and starts with the colour of vertex 1.
    const TMetaRect rect{v[upper].Point.X, v[upper].Point.Y, v[lower].Point.X, v[lower].Point.Y};
    FMetaGraphics->GradientFill(rect, v[upper].Color, v[lower].Color, mode);
    return true;
}

}  // namespace pdf
