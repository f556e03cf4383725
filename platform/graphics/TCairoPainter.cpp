/*
 * Draws paths, pictures and text onto a cairo image surface and hands the result over as a bitmap.
 * Points go through the current matrix as they are added, so the path is held in pixels and the
 * cairo context keeps an identity matrix between operations. A painting operation opens with
 * ApplyClip, which saves the context and sets the clip, and closes with Finish, which restores it;
 * the two must stay paired. Text becomes ordinary path segments taken from font outlines that all
 * painters share under one mutex.
 */
#include "platform/graphics/TCairoPainter.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/graphics/EImageError.h"

namespace platform {

namespace {

// Pixel coordinates are kept well inside cairo's 24.8 fixed-point range.
constexpr double kMaxCoordinate = 4.0e6;
// Dash patterns repeated more often along one stroke are drawn solid.
constexpr double kMaxDashRepeats = 20000;
// cairo's largest image surface side.
constexpr int kMaxSurfaceSide = 32767;

// The limit is a little under half of 2^23 = 8,388,608, where 24.8 fixed point ends, so even the
// 8,000,000 wide rectangle that ApplyClip builds still fits.
double Clamp(double v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

void SetColor(cairo_t* cr, TColor c) {
    cairo_set_source_rgb(cr, ColorRed(c) / 255.0, ColorGreen(c) / 255.0, ColorBlue(c) / 255.0);
}

cairo_fill_rule_t Rule(TPainterFillRule rule) {
    return rule == TPainterFillRule::frWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

cairo_operator_t Operator(TPainterOperator op) {
    switch (op) {
        case TPainterOperator::opMultiply: return CAIRO_OPERATOR_MULTIPLY;
        case TPainterOperator::opLighten: return CAIRO_OPERATOR_LIGHTEN;
        case TPainterOperator::opDifference: return CAIRO_OPERATOR_DIFFERENCE;
        // Leaves the switch, so that any value without a case of its own also ends as plain
        // painting over.
        case TPainterOperator::opOver: break;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_matrix_t CairoMatrix(const TPainterMatrix& m) {
    cairo_matrix_t c;
    // cairo takes the matrix column by column (xx, yx, xy, yy); passing XY before YX would
    // transpose every rotation and skew.
    cairo_matrix_init(&c, m.XX, m.YX, m.XY, m.YY, m.X0, m.Y0);
    return c;
}

// Glyph outlines of installed font files, in font units (y up), read once
// for the program's life: text is filled as paths, exact at every size and
// angle, without the rasteriser's glyph caches.
struct TOutlineOp {
    char Op;  // 'M' move, 'L' line, 'Q' quadratic (one control point), 'C' cubic
    // The end point is the last entry used: index 0 for M and L, 1 for Q, 2 for C. Entries beyond
    // it are zero and mean nothing.
    double X[3], Y[3];
};

// Empty Ops stands both for a glyph without contours, such as a space, and for one that could not
// be loaded; either way nothing is drawn.
struct TGlyphOutline {
    std::vector<TOutlineOp> Ops;
    bool EvenOdd = false;
};

// Face stays null when the font could not be opened, and the entry is kept all the same, so the
// failure is remembered.
struct TLoadedFace {
    FT_Face Face = nullptr;
    long GlyphCount = 0;
    double UnitsPerEm = 1000;
    // Filled glyph by glyph on first use. References into a std::map survive later insertions,
    // which the reference returned by Outline depends on.
    std::map<std::uint32_t, TGlyphOutline> Outlines;
};

// Guards the font tables and also the glyph slot inside each FT_Face, which every FT_Load_Glyph
// call overwrites.
std::mutex& FaceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Under FaceMutex.
TLoadedFace& LoadFace(const std::string& file, int index) {
    // Set up once, on the first call. If FreeType fails to start, library stays null and each face
    // is left without an FT_Face.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    static std::map<std::pair<std::string, int>, TLoadedFace> faces;
    // The index is part of the key because one font file can hold several faces. Only the call
    // that adds the entry tries to open the file.
    auto [it, added] = faces.try_emplace({file, index});
    if (added && library) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) == 0 && face) {
            it->second.Face = face;
            it->second.GlyphCount = face->num_glyphs;
            // Formats that do not scale may report 0 units per em; ShowGlyphs divides by this
            // number, so it must not be zero.
            it->second.UnitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
        }
    }
    return it->second;
}

// Under FaceMutex.
const TGlyphOutline& Outline(TLoadedFace& face, std::uint32_t glyph) {
    // The entry is added before loading, so a glyph that fails is stored as an empty outline and
    // not tried again.
    auto [it, added] = face.Outlines.try_emplace(glyph);
    if (!added) return it->second;
    TGlyphOutline& outline = it->second;
    // Without scaling the points come in font units, so one stored outline serves all sizes and
    // angles.
    if (FT_Load_Glyph(face.Face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face.Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return outline;
    outline.EvenOdd = (face.Face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    // Zeroed, so shift and delta are 0 and FreeType passes the coordinates on unchanged.
    FT_Outline_Funcs funcs{};
    // The lambdas capture nothing, as they must to become C function pointers; the outline travels
    // through the user pointer. Returning 0 lets the decomposition go on.
    funcs.move_to = [](const FT_Vector* to, void* user) {
        static_cast<TGlyphOutline*>(user)->Ops.push_back({'M', {double(to->x)}, {double(to->y)}});
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        static_cast<TGlyphOutline*>(user)->Ops.push_back({'L', {double(to->x)}, {double(to->y)}});
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
        static_cast<TGlyphOutline*>(user)->Ops.push_back(
            {'Q', {double(c->x), double(to->x)}, {double(c->y), double(to->y)}});
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        static_cast<TGlyphOutline*>(user)->Ops.push_back(
            {'C', {double(c1->x), double(c2->x), double(to->x)}, {double(c1->y), double(c2->y), double(to->y)}});
        return 0;
    };
    // A failure halfway would leave a torn contour, so the segments gathered until then are
    // dropped.
    if (FT_Outline_Decompose(&face.Face->glyph->outline, &funcs, &outline) != 0) outline.Ops.clear();
    return outline;
}

}  // namespace

// True when all entries are finite and within 1e12 and the matrix can be inverted, which cairo
// demands of a matrix it is given. Scaling both axes by 1e-5 gives a determinant of 1e-10 and
// passes; 1e-7 gives 1e-14 and is refused.
bool TPainterMatrix::Usable() const {
    for (double v : {XX, YX, XY, YY, X0, Y0})
        if (!std::isfinite(v) || std::fabs(v) > 1e12) return false;
    const double det = XX * YY - XY * YX;
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

// The product applies b first and this matrix second. If this one doubles x and b moves x by 3, X0
// becomes 2 * 3 = 6, so x = 1 goes to 2 + 6 = 8, the same as (1 + 3) * 2.
TPainterMatrix TPainterMatrix::Multiply(const TPainterMatrix& b) const {
    return {XX * b.XX + XY * b.YX, YX * b.XX + YY * b.YX, XX * b.XY + XY * b.YY,
            YX * b.XY + YY * b.YY, XX * b.X0 + XY * b.Y0 + X0, YX * b.X0 + YY * b.Y0 + Y0};
}

void TPainterMatrix::Apply(double& x, double& y) const {
    // Held apart because the y row still needs the old x.
    const double nx = XX * x + XY * y + X0;
    y = YX * x + YY * y + Y0;
    x = nx;
}

// Owns a copied cairo path, which is why it cannot be copied itself: two owners would destroy the
// path twice. The points are in pixels; Rule is used when the path serves as a clip.
class TCairoPainter::TSavedPath {
public:
    explicit TSavedPath(cairo_path_t* path, TPainterFillRule rule = TPainterFillRule::frWinding)
        : Path(path), Rule(rule) {}
    ~TSavedPath() { cairo_path_destroy(Path); }
    TSavedPath(const TSavedPath&) = delete;
    TSavedPath& operator=(const TSavedPath&) = delete;
    cairo_path_t* Path;
    TPainterFillRule Rule;
};

struct TCairoPainter::TState {
    cairo_surface_t* Surface = nullptr;
    cairo_t* Cr = nullptr;
    // Transform sets it and NewPath clears it. While it is set, fills and strokes of the path draw
    // nothing.
    bool PathBroken = false;  // a point of the path was not finite

    // The constructor can throw before either pointer is set, so both are tested.
    ~TState() {
        if (Cr) cairo_destroy(Cr);
        if (Surface) cairo_surface_destroy(Surface);
    }
    // An operation that put the context into an error state loses only itself.
    void Recover() {
        // A cairo context never leaves an error state, so a new one is made on the same surface.
        // What was painted stays, and the clip comes back with the next ApplyClip, but the current
        // path is lost even if it was to be preserved.
        if (cairo_status(Cr) == CAIRO_STATUS_SUCCESS) return;
        cairo_destroy(Cr);
        Cr = cairo_create(Surface);
        SetupContext();
    }
    void SetupContext() {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(Cr, options);
        cairo_font_options_destroy(options);
    }
};

TCairoPainter::TCairoPainter(int width, int height, TColor background)
    : FWidth(width), FHeight(height), FState(std::make_unique<TState>()) {
    TBitmap::CheckSize(width, height, "painted bitmap");
    // Stricter than CheckSize, which lets a side reach 65535.
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        throw EImageError("painted bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
                          " is beyond " + std::to_string(kMaxSurfaceSide) + " pixels a side");
    // A side of 0 becomes 1 so that there is a surface to draw on; FWidth and FHeight keep the
    // real size, and ToBitmap goes by them.
    FState->Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
    if (cairo_surface_status(FState->Surface) != CAIRO_STATUS_SUCCESS)
        throw EImageError("painted bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels cannot be made");
    FState->Cr = cairo_create(FState->Surface);
    FState->SetupContext();
    SetColor(FState->Cr, background);
    cairo_paint(FState->Cr);
}

// Defined here, where TState is complete, as its unique_ptr needs for deletion.
TCairoPainter::~TCairoPainter() = default;

// An unusable matrix is refused and the former one stays. Points already in the path do not move,
// since they are stored in pixels, but Stroke shapes its pen with the matrix in force when it is
// called.
bool TCairoPainter::SetMatrix(const TPainterMatrix& matrix) {
    if (!matrix.Usable()) return false;
    FMatrix = matrix;
    return true;
}

// Takes a point from user units to pixels in place. A result that is not finite becomes 0 and
// marks the path broken, which keeps NaN and infinity away from cairo. A finite one is only
// clamped: 5,000,000 becomes 4,000,000.
void TCairoPainter::Transform(double& x, double& y) const {
    FMatrix.Apply(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) FState->PathBroken = true;
    x = std::isfinite(x) ? Clamp(x) : 0.0;
    y = std::isfinite(y) ? Clamp(y) : 0.0;
}

void TCairoPainter::NewPath() {
    cairo_new_path(FState->Cr);
    FState->PathBroken = false;
}

void TCairoPainter::MoveTo(double x, double y) {
    Transform(x, y);
    cairo_move_to(FState->Cr, x, y);
}

void TCairoPainter::LineTo(double x, double y) {
    Transform(x, y);
    cairo_line_to(FState->Cr, x, y);
}

void TCairoPainter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    Transform(x1, y1);
    Transform(x2, y2);
    Transform(x3, y3);
    // A curve without a current point starts at its own first control point.
    if (!cairo_has_current_point(FState->Cr)) cairo_move_to(FState->Cr, x1, y1);
    cairo_curve_to(FState->Cr, x1, y1, x2, y2, x3, y3);
}

void TCairoPainter::ClosePath() { cairo_close_path(FState->Cr); }

// The corners are transformed one by one, so under a rotated or skewed matrix the shape becomes
// the right parallelogram, which cairo's own rectangle call in pixels could not give.
void TCairoPainter::Rectangle(double x, double y, double w, double h) {
    MoveTo(x, y);
    LineTo(x + w, y);
    LineTo(x + w, y + h);
    LineTo(x, y + h);
    ClosePath();
}

bool TCairoPainter::HasPath() const {
    // cairo returns a path object even on failure, with the error in its status, so it has to be
    // destroyed in either case.
    cairo_path_t* path = cairo_copy_path(FState->Cr);
    const bool has = path->status == CAIRO_STATUS_SUCCESS && path->num_data > 0;
    cairo_path_destroy(path);
    return has;
}

// Moves the current path into a handle and leaves the painter with an empty one. The result is
// null when cairo could not copy the path.
TCairoPainter::TPath TCairoPainter::TakePath() {
    cairo_path_t* path = cairo_copy_path(FState->Cr);
    NewPath();
    if (path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        return nullptr;
    }
    return std::make_shared<TSavedPath>(path);
}

void TCairoPainter::AppendPath(const TPath& path) {
    // The saved points are pixels already, so the present matrix has no effect on them. A null
    // handle adds nothing.
    if (path) cairo_append_path(FState->Cr, path->Path);
}

void TCairoPainter::ApplyClip() const {
    cairo_t* cr = FState->Cr;
    // Comes before the early return because Finish restores the context whether or not there is a
    // clip.
    cairo_save(cr);
    if (!FClip || FClip->empty()) return;
    // Setting a clip uses up the current path, and cairo's save and restore do not cover the path,
    // so it is put aside here and put back at the end.
    cairo_path_t* current = cairo_copy_path(cr);
    // cairo can only narrow a clip, so the entries intersect: what is drawn must lie within each
    // one.
    for (const auto& [path, exclude] : *FClip) {
        cairo_new_path(cr);
        if (path) cairo_append_path(cr, path->Path);
        if (exclude) {
            // Under the even-odd rule a point outside the shape is enclosed once, by the
            // rectangle, and stays in the clip; a point inside a simple shape is enclosed twice
            // and falls out.
            cairo_rectangle(cr, -kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        } else {
            cairo_set_fill_rule(cr, path ? Rule(path->Rule) : CAIRO_FILL_RULE_WINDING);
        }
        cairo_clip(cr);
    }
    cairo_new_path(cr);
    if (current->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, current);
    cairo_path_destroy(current);
}

// Must run while the context matrix is identity, because cairo returns the points in the units of
// that matrix. A move to (0, 0), a line to (3, 4) and a close give 5 + 5 = 10.
double TCairoPainter::PathLength() const {
    // Lines and the control polygons of curves (which are never shorter than
    // their curves), in pixels: the path is kept in pixels.
    cairo_path_t* path = cairo_copy_path(FState->Cr);
    double length = 0, x = 0, y = 0, startX = 0, startY = 0;
    auto to = [&](double nx, double ny) {
        length += std::hypot(nx - x, ny - y);
        x = nx;
        y = ny;
    };
    if (path->status == CAIRO_STATUS_SUCCESS) {
        // The header's length counts the header itself and its points: 2 for a line, 4 for a
        // curve.
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* d = &path->data[i];
            switch (d->header.type) {
                case CAIRO_PATH_MOVE_TO:
                    x = startX = d[1].point.x;
                    y = startY = d[1].point.y;
                    break;
                case CAIRO_PATH_LINE_TO: to(d[1].point.x, d[1].point.y); break;
                case CAIRO_PATH_CURVE_TO:
                    to(d[1].point.x, d[1].point.y);
                    to(d[2].point.x, d[2].point.y);
                    to(d[3].point.x, d[3].point.y);
                    break;
                // The closing edge counts too, and the position returns to the start of the
                // subpath.
                case CAIRO_PATH_CLOSE_PATH: to(startX, startY); break;
            }
        }
    }
    cairo_path_destroy(path);
    return length;
}

// Undoes ApplyClip: the restore takes back clip, source, operator, fill rule and matrix. The path
// is not part of that state, so it is cleared separately unless it is to be preserved.
void TCairoPainter::Finish(bool preserve) {
    cairo_restore(FState->Cr);
    if (!preserve) NewPath();
    FState->Recover();
}

void TCairoPainter::Fill(TColor color, TPainterFillRule rule, bool preserve) {
    cairo_t* cr = FState->Cr;
    ApplyClip();
    // A broken path skips only the painting; Finish must still run to match the save.
    if (!FState->PathBroken) {
        SetColor(cr, color);
        cairo_set_fill_rule(cr, Rule(rule));
        cairo_fill_preserve(cr);
    }
    Finish(preserve);
}

// Fills the path with an 8 x 8 tile repeated from the surface's origin, so neighbouring areas join
// without a step. By the tests below 0 is horizontal, 1 vertical, 2 falling to the right, 3
// falling to the left, 4 is 0 with 1 and 5 is 2 with 3; other values draw no lines.
void TCairoPainter::FillHatch(TColor color, int hatch, bool opaque, TColor background, TPainterFillRule rule,
                              bool preserve) {
    cairo_t* cr = FState->Cr;
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    {
        cairo_t* t = cairo_create(tile);
        // A new ARGB32 surface is fully transparent, so without this paint the picture below shows
        // between the lines.
        if (opaque) {
            SetColor(t, background);
            cairo_paint(t);
        }
        SetColor(t, color);
        cairo_set_line_width(t, 1);
        cairo_set_antialias(t, CAIRO_ANTIALIAS_NONE);
        const bool horizontal = hatch == 0 || hatch == 4, vertical = hatch == 1 || hatch == 4;
        const bool forward = hatch == 2 || hatch == 5, backward = hatch == 3 || hatch == 5;
        if (horizontal) cairo_rectangle(t, 0, 7, 8, 1);
        if (vertical) cairo_rectangle(t, 7, 0, 1, 8);
        // One pixel per row, from corner to corner, so each diagonal runs on into the next tile.
        for (int i = 0; i < 8; ++i) {
            if (forward) cairo_rectangle(t, i, i, 1, 1);
            if (backward) cairo_rectangle(t, 7 - i, i, 1, 1);
        }
        cairo_fill(t);
        cairo_destroy(t);
    }
    ApplyClip();
    if (!FState->PathBroken) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, pattern);
        cairo_set_fill_rule(cr, Rule(rule));
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(pattern);
    }
    Finish(preserve);
    cairo_surface_destroy(tile);
}

void TCairoPainter::Stroke(const TPainterStroke& stroke, bool preserve) {
    cairo_t* cr = FState->Cr;
    ApplyClip();
    // Measured before the pen's matrix is set, and only when there are dashes to judge.
    const double length = stroke.Dashes.empty() ? 0.0 : PathLength();
    if (!FState->PathBroken && std::isfinite(stroke.Width)) {
        // How much the matrix stretches user lengths, least and most (its singular values).
        const TPainterMatrix& m = FMatrix;
        // For XX = 3, YY = 2 and no skew: sum = 13, det = 6, root = sqrt(169 - 144) = 5, so most =
        // 3, least = 2 and mean is about 2.45.
        const double sum = m.XX * m.XX + m.XY * m.XY + m.YX * m.YX + m.YY * m.YY;
        const double det = std::fabs(m.XX * m.YY - m.XY * m.YX);
        // Under an even scaling the difference is 0 and rounding could take it below, hence the
        // max before the root.
        const double root = std::sqrt(std::max(sum * sum - 4 * det * det, 0.0));
        const double most = std::sqrt((sum + root) / 2), least = std::sqrt(std::max((sum - root) / 2, 0.0));
        const double mean = std::sqrt(det);
        // A pen thinner than a pixel every way is drawn one pixel wide, in
        // pixels; a wider one is shaped by the matrix (the path itself is in
        // pixels already), its width held within the rasteriser's range.
        const bool pixels = stroke.Cosmetic || std::fabs(stroke.Width) * most < 1.0;
        // With most = 3, a pen of 0.2 covers 0.6 pixels and is drawn one pixel wide, while a pen
        // of 0.5 covers 1.5 and is shaped by the matrix. A cosmetic pen of 3 is 3 pixels wide
        // under any matrix.
        double width, dashScale, minimumScale;
        if (pixels) {
            width = stroke.Cosmetic ? std::max(std::fabs(stroke.Width), 1.0) : 1.0;
            dashScale = stroke.Cosmetic ? 1.0 : mean;
            minimumScale = 1.0;
        } else {
            const cairo_matrix_t cm = CairoMatrix(m);
            cairo_set_matrix(cr, &cm);
            // Keeps width times most within kMaxCoordinate: with most = 2 the width stops at
            // 2,000,000.
            width = std::min(std::fabs(stroke.Width), kMaxCoordinate / most);
            dashScale = 1.0;
            minimumScale = least;
        }
        cairo_set_line_width(cr, std::min(width, kMaxCoordinate));
        SetColor(cr, stroke.Color);
        cairo_set_line_cap(cr, stroke.Cap == TPainterLineCap::lcButt    ? CAIRO_LINE_CAP_BUTT
                               : stroke.Cap == TPainterLineCap::lcSquare ? CAIRO_LINE_CAP_SQUARE
                                                                         : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, stroke.Join == TPainterLineJoin::ljMiter   ? CAIRO_LINE_JOIN_MITER
                                : stroke.Join == TPainterLineJoin::ljBevel ? CAIRO_LINE_JOIN_BEVEL
                                                                           : CAIRO_LINE_JOIN_ROUND);
        cairo_set_miter_limit(cr, std::clamp(stroke.MiterLimit, 1.0, 100.0));
        std::vector<double> dashes;
        double total = 0;
        // One negative or non-finite dash discards the whole pattern. Otherwise total is the
        // length of one repeat: dashes 3 and 1 with minimumScale 2 repeat at least every 8 pixels,
        // so a path up to 160,000 pixels long is dashed. A total of zero is kept from cairo, which
        // treats it as an error.
        for (double d : stroke.Dashes) {
            if (!std::isfinite(d) || d < 0) {
                dashes.clear();
                total = 0;
                break;
            }
            dashes.push_back(d * dashScale);
            total += d * dashScale;
        }
        // A pattern repeated more often than any drawing needs would take the
        // rasteriser ages (dashes counted at their shortest, along the
        // direction the matrix shrinks most); such a line is drawn solid.
        if (!dashes.empty() && dashes.size() <= 64 && total * minimumScale > 0 &&
            length / (total * minimumScale) <= kMaxDashRepeats)
            cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
        cairo_stroke_preserve(cr);
        cairo_identity_matrix(cr);
    }
    Finish(preserve);
}

void TCairoPainter::FillGradient(double x0, double y0, TColor start, double x1, double y1, TColor end,
                                 bool preserve) {
    cairo_t* cr = FState->Cr;
    // The pattern is set under the identity matrix, so its end points must be turned into pixels
    // like the path's. An end point that is not finite marks the path broken and the fill is
    // skipped.
    Transform(x0, y0);
    Transform(x1, y1);
    ApplyClip();
    if (!FState->PathBroken) {
        cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
        cairo_pattern_add_color_stop_rgb(pattern, 0, ColorRed(start) / 255.0, ColorGreen(start) / 255.0,
                                         ColorBlue(start) / 255.0);
        cairo_pattern_add_color_stop_rgb(pattern, 1, ColorRed(end) / 255.0, ColorGreen(end) / 255.0,
                                         ColorBlue(end) / 255.0);
        // Beyond either end point the end colour goes on.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(pattern);
    }
    Finish(preserve);
}

void TCairoPainter::Paint(TColor color, TPainterOperator op) {
    cairo_t* cr = FState->Cr;
    ApplyClip();
    SetColor(cr, color);
    cairo_set_operator(cr, Operator(op));
    cairo_paint(cr);
    // Painting covers the whole clip and does not use the path, which is therefore kept.
    Finish(true);
}

void TCairoPainter::ClipToPath(TPainterFillRule rule, bool exclude) {
    cairo_path_t* path = cairo_copy_path(FState->Cr);
    // Read before NewPath, which resets the flag.
    const bool broken = FState->PathBroken;
    NewPath();
    if (path->status != CAIRO_STATUS_SUCCESS || broken) {
        cairo_path_destroy(path);
        return;
    }
    // The list is copied and replaced, not changed in place, so a holder of the former list keeps
    // its clip as it was.
    auto items = FClip ? std::make_shared<std::vector<std::pair<TPath, bool>>>(*FClip)
                       : std::make_shared<std::vector<std::pair<TPath, bool>>>();
    items->emplace_back(std::make_shared<TSavedPath>(path, rule), exclude);
    FClip = std::move(items);
}

// Dropping the list is enough, because the context itself holds a clip only between ApplyClip and
// Finish.
void TCairoPainter::ResetClip() { FClip = nullptr; }

void TCairoPainter::DrawBitmap(const TBitmap& bitmap, double x, double y, double w, double h, TPainterOperator op) {
    if (bitmap.Empty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) ||
        w == 0 || h == 0)
        return;
    // Maps bitmap pixels to surface pixels. A bitmap 100 wide drawn with w = 200 has a factor of
    // 2, so its column 50 lands 100 user units right of x. A negative w or h mirrors the picture.
    const TPainterMatrix place = FMatrix.Multiply(
        TPainterMatrix{w / bitmap.Width(), 0, 0, h / bitmap.Height(), x, y});
    if (!place.Usable()) return;
    const int bw = bitmap.Width(), bh = bitmap.Height();
    if (bw > kMaxSurfaceSide || bh > kMaxSurfaceSide) return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const bool keyed = bitmap.Transparent();
    // Cut to the 24 colour bits, so that anything above them cannot spoil the comparison with a
    // pixel.
    const TColor key = bitmap.TransparentColor() & 0xFFFFFF;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bw) * 3);
    for (int py = 0; py < bh; ++py) {
        bitmap.CopyRowRGB(py, row.data());
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(py) * stride);
        for (int px = 0; px < bw; ++px) {
            const std::uint32_t r = row[3 * px], g = row[3 * px + 1], b = row[3 * px + 2];
            const bool clear = keyed && MakeColor(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)) == key;
            // The word holds alpha, red, green and blue from the top down, so an opaque 255, 128,
            // 0 is 0xFFFF8000. cairo expects colours multiplied by alpha, so a clear pixel must be
            // zero throughout.
            out[px] = clear ? 0u : (0xFF000000u | (r << 16) | (g << 8) | b);
        }
    }
    // Tells cairo that the pixels were changed behind its back, as the flush before the writing
    // also requires.
    cairo_surface_mark_dirty(image);

    cairo_t* cr = FState->Cr;
    ApplyClip();
    // ApplyClip put the caller's path back; left in place, it would be filled with the picture as
    // well.
    cairo_new_path(cr);
    const cairo_matrix_t m = CairoMatrix(place);
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, image, 0, 0);
    // Pictures drawn larger keep their pixels sharp, as a stretch without halftoning does.
    const double scale = std::sqrt(std::fabs(place.XX * place.YY - place.XY * place.YX));
    cairo_pattern_set_filter(cairo_get_source(cr), scale >= 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Repeats the border pixels outwards, so that smoothing at the edges does not mix in
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, Operator(op));
    cairo_rectangle(cr, 0, 0, bw, bh);
    cairo_fill(cr);
    cairo_identity_matrix(cr);
    Finish(false);
    cairo_surface_destroy(image);
}

// Returns false only when the font face could not be opened; text that is too small, too large or
// empty still gives true. The lock is held throughout, because the outlines used here live in the
// shared tables.
bool TCairoPainter::ShowGlyphs(const std::string& fontFile, int faceIndex, double emSize,
                               const TPainterMatrix& fontMatrix, TColor color, std::span<const TPainterGlyph> glyphs,
                               bool simulateBold) {
    std::lock_guard lock(FaceMutex());
    TLoadedFace& face = LoadFace(fontFile, faceIndex);
    if (!face.Face) return false;
    TPainterMatrix em = TPainterMatrix{emSize, 0, 0, emSize, 0, 0}.Multiply(fontMatrix);
    // Each glyph brings its own position, so the font matrix's shift is dropped.
    em.X0 = em.Y0 = 0;
    if (!std::isfinite(emSize) || emSize <= 0 || !em.Usable() || glyphs.empty()) return true;
    // The em as seen in pixels: glyphs of no visible size, or beyond any page, are not drawn.
    const TPainterMatrix device = FMatrix.Multiply(em);
    const double pixels = std::sqrt(std::fabs(device.XX * device.YY - device.XY * device.YX));
    // Put as a negated range so that NaN fails it too.
    if (!(pixels >= 0.05 && pixels <= 1.0e5)) return true;

    NewPath();
    // All glyphs are filled as one path with one rule, so a single even-odd outline switches the
    // whole run.
    bool evenOdd = false;
    const double unit = 1.0 / face.UnitsPerEm;
    for (const TPainterGlyph& g : glyphs) {
        if (g.Index >= static_cast<std::uint32_t>(face.GlyphCount) || !std::isfinite(g.X) || !std::isfinite(g.Y))
            continue;
        const TGlyphOutline& outline = Outline(face, g.Index);
        evenOdd = evenOdd || outline.EvenOdd;
        // Font units, y up, to the glyph's place in user units.
        const TPainterMatrix place = TPainterMatrix::Translation(g.X, g.Y).Multiply(em).Multiply(
            TPainterMatrix::Scaling(unit, -unit));
        // Tracked because a quadratic segment does not record its start, which the conversion to a
        // cubic needs.
        double cx = 0, cy = 0;  // current point, font units
        auto at = [&](double x, double y, double& ux, double& uy) {
            ux = x;
            uy = y;
            place.Apply(ux, uy);
        };
        for (const TOutlineOp& op : outline.Ops) {
            double x0, y0, x1, y1, x2, y2;
            switch (op.Op) {
                case 'M':
                    // Closes the contour before this one; with no current point yet it does
                    // nothing.
                    ClosePath();
                    at(op.X[0], op.Y[0], x0, y0);
                    MoveTo(x0, y0);
                    cx = op.X[0];
                    cy = op.Y[0];
                    break;
                case 'L':
                    at(op.X[0], op.Y[0], x0, y0);
                    LineTo(x0, y0);
                    cx = op.X[0];
                    cy = op.Y[0];
                    break;
                case 'Q': {
                    // The quadratic as a cubic: controls two thirds of the way to its one control point.
                    const double qx = op.X[0], qy = op.Y[0], ex = op.X[1], ey = op.Y[1];
                    // A segment from 0 to 6 with its control point at 3 gets cubic controls at 2
                    // and 4.
                    at(cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy), x0, y0);
                    at(ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey), x1, y1);
                    at(ex, ey, x2, y2);
                    CurveTo(x0, y0, x1, y1, x2, y2);
                    cx = ex;
                    cy = ey;
                    break;
                }
                default:
                    at(op.X[0], op.Y[0], x0, y0);
                    at(op.X[1], op.Y[1], x1, y1);
                    at(op.X[2], op.Y[2], x2, y2);
                    CurveTo(x0, y0, x1, y1, x2, y2);
                    cx = op.X[2];
                    cy = op.Y[2];
                    break;
            }
        }
        ClosePath();
    }
    const TPainterFillRule rule = evenOdd ? TPainterFillRule::frEvenOdd : TPainterFillRule::frWinding;
    // The path is preserved for simulated bold, because the stroke below runs along the same
    // outlines.
    Fill(color, rule, simulateBold);
    if (simulateBold) {
        TPainterStroke stroke;
        stroke.Color = color;
        // Half the pen falls outside the outline: at an em size of 35 the pen is 1 unit wide and
        // adds half a unit on each side.
        stroke.Width = emSize / 35.0;
        Stroke(stroke);
    }
    return true;
}

TBitmap TCairoPainter::ToBitmap() const {
    cairo_surface_flush(FState->Surface);
    // The surface is at least 1 x 1, so a picture with a zero side is answered here with its real
    // size.
    if (FWidth == 0 || FHeight == 0) return TBitmap(FWidth, FHeight);
    return TBitmap::FromPixels(FWidth, FHeight, cairo_image_surface_get_data(FState->Surface),
                               cairo_image_surface_get_stride(FState->Surface), TPixelLayout::plBGRX32);
}

}  // namespace platform
