/*
 * Writes a page file as JSON, piece by piece, straight to a stream. The constructor puts out the
 * device and the settings and opens the page array, WritePage appends one page per call, and
 * Finish closes the array, the object and the stream. Until Finish has run the text is not
 * complete JSON, and the destructor does not call it. Within a page, each command is compared with
 * a freshly created command of its own class and values that match are mostly left out, so whoever
 * reads the file must start from the same defaults.
 */
#include "reports/engine/TPageFileWriter.h"

#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawMetaFileCommand.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPage.h"
#include "pdf/core/TPicture.h"
#include "platform/Stream.h"
#include "reports/engine/PageFileNames.h"

namespace reports {

using namespace pdf;

namespace {

// Walks the name table, not the set, so the array comes out in table order and a member without a
// table entry is not written. An empty set gives [], which still differs from a missing key: it
// says that the default's members are gone.
template <typename E, typename Bits, std::size_t N>
TJson SetJson(TSet<E, Bits> set, const TEnumName<E> (&names)[N]) {
    TJson a = TJson::array();
    for (const auto& n : names)
        if (set.Contains(n.Value)) a.push_back(n.Name);
    return a;
}

TJson ListJson(const std::vector<std::string>& list) {
    // Starting from an array matters for an empty list: a default-constructed TJson would be
    // written as null, not [].
    TJson a = TJson::array();
    for (const auto& s : list) a.push_back(s);
    return a;
}

// Turns each three bytes into four digits; in a short last group the missing bytes count as zero
// and their digits become '='. "Hi" is 0x48 0x69, so v is 0x486900, the digit indexes are 18, 6
// and 36, and the result is "SGk=". No bytes give an empty string.
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The casts through unsigned char keep bytes from 0x80 up positive. Where char is signed,
        // such a byte in second or third place would otherwise extend its sign over the bits of
        // the bytes before it.
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        // The shift binds tighter than the mask, so this reads (v >> 18) & 63.
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// The bytes are embedded, so the page file does not depend on a separate picture file. CommandJson
// checks for an empty picture before calling.
TJson PictureJson(const TPicture& picture) {
    TJson j = TJson::object();
    j["Data"] = Base64(picture.Data());
    if (picture.HasTransparentColor()) j["TransparentColor"] = picture.TransparentColor();
    return j;
}

// Writes `key` when the value differs from the default's.
template <typename T>
void Differs(TJson& j, const char* key, const T& value, const T& fallback) {
    // Needs only operator== from T. Sets and enums don't come through here because they must first
    // be turned into names.
    if (!(value == fallback)) j[key] = value;
}

// Compares with a newly constructed TFont, not with the font of the default command. A font equal
// to TFont() therefore gives {}, which is written only when the command class starts with a
// different font.
TJson FontJson(const TFont& f) {
    TJson j = TJson::object();
    const TFont d;
    Differs(j, "Name", f.Name, d.Name);
    Differs(j, "Size", f.Size, d.Size);
    if (!(f.Style == d.Style)) j["Style"] = SetJson(f.Style, kFontStyles);
    Differs(j, "Color", f.Color, d.Color);
    Differs(j, "CharSet", static_cast<int>(f.CharSet), static_cast<int>(d.CharSet));
    return j;
}

TJson PenJson(const TPen& p) {
    TJson j = TJson::object();
    const TPen d;
    Differs(j, "Color", p.Color, d.Color);
    // Enums are stored by table name, so renumbering one leaves existing files readable.
    if (p.Style != d.Style) j["Style"] = EnumName(p.Style, kPenStyles);
    Differs(j, "Width", p.Width, d.Width);
    return j;
}

TJson BrushJson(const TBrush& b) {
    TJson j = TJson::object();
    const TBrush d;
    Differs(j, "Color", b.Color, d.Color);
    if (b.Style != d.Style) j["Style"] = EnumName(b.Style, kBrushStyles);
    return j;
}

TJson GradientJson(const TGradient& g) {
    TJson j = TJson::object();
    const TGradient d;
    if (g.Style != d.Style) j["Style"] = EnumName(g.Style, kGradientStyles);
    Differs(j, "StartColor", g.StartColor, d.StartColor);
    Differs(j, "EndColor", g.EndColor, d.EndColor);
    return j;
}

TJson BorderJson(const TBorder& b) {
    TJson j = TJson::object();
    const TBorder d;
    // If the default has positions and this border has none, the key is written with [] so that
    // the difference is kept.
    if (!(b.BorderPositions == d.BorderPositions)) j["BorderPositions"] = SetJson(b.BorderPositions, kBorderPositions);
    Differs(j, "Color", b.Color, d.Color);
    // Border styles share the name table of the pen styles.
    if (b.Style != d.Style) j["Style"] = EnumName(b.Style, kPenStyles);
    Differs(j, "Visible", b.Visible, d.Visible);
    Differs(j, "Weight", b.Weight, d.Weight);
    return j;
}

// d must be the default of t's own class, since a derived class may start with other values.
void TextJson(TJson& j, const TDrawText& t, const TDrawText& d) {
    Differs(j, "Text", t.Text, d.Text);
    if (!(t.Font == d.Font)) j["Font"] = FontJson(t.Font);
    Differs(j, "Color", t.Color, d.Color);
    Differs(j, "Transparent", t.Transparent, d.Transparent);
    Differs(j, "AutoSize", t.AutoSize, d.AutoSize);
    Differs(j, "IsMemo", t.IsMemo, d.IsMemo);
    Differs(j, "Leading", t.Leading, d.Leading);
    if (t.Alignment != d.Alignment) j["Alignment"] = EnumName(t.Alignment, kAlignments);
    if (t.TextAlignment != d.TextAlignment) j["TextAlignment"] = EnumName(t.TextAlignment, kTextAlignments);
    if (t.VerticalAlignment != d.VerticalAlignment)
        j["VerticalAlignment"] = EnumName(t.VerticalAlignment, kVerticalAlignments);
    Differs(j, "Angle", t.Angle, d.Angle);
    // The two lists are tested for being empty, not against d, so an empty list leaves no key.
    if (!t.WrappedText.empty()) j["WrappedText"] = ListJson(t.WrappedText);
    if (!t.TabStopPositions.empty()) j["TabStopPositions"] = ListJson(t.TabStopPositions);
    Differs(j, "ForceJustifyLastLine", t.ForceJustifyLastLine, d.ForceJustifyLastLine);
    Differs(j, "FormField", t.FormField, d.FormField);
    if (t.FormFieldType != d.FormFieldType) j["FormFieldType"] = EnumName(t.FormFieldType, kFormFieldTypes);
    Differs(j, "FormFieldTitle", t.FormFieldTitle, d.FormFieldTitle);
    Differs(j, "Hyperlink", t.Hyperlink, d.Hyperlink);
}

// Shared by plain shapes and grid cells; each caller passes the default of its own class as d.
void ShapeJson(TJson& j, const TDrawShape& s, const TDrawShape& d) {
    if (!(s.Brush == d.Brush)) j["Brush"] = BrushJson(s.Brush);
    if (!(s.Gradient == d.Gradient)) j["Gradient"] = GradientJson(s.Gradient);
    if (!(s.Pen == d.Pen)) j["Pen"] = PenJson(s.Pen);
    if (s.ShapeType != d.ShapeType) j["ShapeType"] = EnumName(s.ShapeType, kShapeTypes);
    Differs(j, "XCornerRound", s.XCornerRound, d.XCornerRound);
    Differs(j, "YCornerRound", s.YCornerRound, d.YCornerRound);
}

}  // namespace

// The head is written at once, so later changes to the settings do not reach the file.
TPageFileWriter::TPageFileWriter(const std::string& fileName, const std::string& device,
                                 const TPDFSettings& settings)
    : FStream(std::make_unique<platform::TFileStream>(fileName, platform::TFileStream::TMode::Create)) {
    TJson head = TJson::object();
    head["device"] = device;
    head["PDFSettings"] = SettingsJson(settings);
    std::string text = head.dump();
    text.pop_back();  // the closing brace comes after the pages
    // The comma is valid because the head already holds two keys. Only the last brace was removed,
    // so the text stays open for the pages.
    FStream->Write(text + ",\n\"pages\": [");
}

TPageFileWriter::~TPageFileWriter() = default;

void TPageFileWriter::WritePage(const TPage& page) {
    // The separator goes before a page, not after it, so no comma is left at the end and a file
    // without pages still has a valid empty array. Call this before Finish, which closes the
    // stream.
    FStream->Write((FFirstPage ? "\n" : ",\n") + PageJson(page).dump());
    FFirstPage = false;
}

void TPageFileWriter::Finish() {
    if (FFinished) return;
    // Set before writing, so a second call does nothing even if the first one failed halfway.
    FFinished = true;
    // The brace closes the object that the constructor left open.
    FStream->Write("\n]}\n");
    FStream->Close();
}

// Unlike commands, settings are written even when they equal the defaults; the exceptions are the
// passwords and OpenPDFFile.
TJson TPageFileWriter::SettingsJson(const TPDFSettings& s) {
    // PDFA first: its setter changes other options, which are then written
    // with their final values. Applied in this order by the reader, the
    // options come out as they are here.
    TJson j = TJson::object();
    j["PDFA"] = s.PDFA();
    j["Author"] = s.Author();
    j["CacheImages"] = s.CacheImages();
    j["CompressionLevel"] = EnumName(s.CompressionLevel(), kCompressionLevels);
    j["Creator"] = s.Creator();
    j["EmbedFontOptions"] = SetJson(s.EmbedFontOptions(), kEmbedFontOptions);
    j["EmbedFontList"] = ListJson(s.EmbedFontList());
    j["FontEncoding"] = EnumName(s.FontEncoding(), kFontEncodings);
    j["ForceAsciiFonts"] = ListJson(s.ForceAsciiFonts());
    j["ImageCompressionLevel"] = s.ImageCompressionLevel();
    j["Keywords"] = s.Keywords();
    j["ScaleImages"] = s.ScaleImages();
    j["Subject"] = s.Subject();
    j["Title"] = s.Title();
    j["CanvasInitOrigin"] = s.CanvasInitOrigin();
    j["OptimizeImageExport"] = s.OptimizeImageExport();
    j["ExportRTFAsBitmap"] = s.ExportRTFAsBitmap();
    j["ExportMetaFileAsBitmap"] = s.ExportMetaFileAsBitmap();
    j["MetafileToBitmapQuality"] = s.MetafileToBitmapQuality();
    j["UseJPEGCompression"] = s.UseJPEGCompression();
    const TPDFEncryptSettings& e = s.EncryptSettings();
    TJson enc = TJson::object();
    enc["AllowCopy"] = e.AllowCopy();
    enc["AllowInteract"] = e.AllowInteract();
    enc["AllowModify"] = e.AllowModify();
    enc["AllowPrint"] = e.AllowPrint();
    enc["AllowExtract"] = e.AllowExtract();
    enc["AllowAssemble"] = e.AllowAssemble();
    enc["AllowQualityPrint"] = e.AllowQualityPrint();
    enc["Enabled"] = e.Enabled();
    if (!e.OwnerPassword().empty()) enc["OwnerPassword"] = e.OwnerPassword();
    if (!e.UserPassword().empty()) enc["UserPassword"] = e.UserPassword();
    enc["EncryptionType"] = EnumName(e.EncryptionType(), kEncryptionTypes);
    enc["KeyLength"] = EnumName(e.KeyLength(), kKeyLengths);  // after the type, whose setter may change it
    j["EncryptSettings"] = enc;
    // Opening the file is the viewer's business; written only when asked for.
    if (s.OpenPDFFile()) j["OpenPDFFile"] = true;
    return j;
}

TJson TPageFileWriter::PageJson(const TPage& page) {
    TJson j = TJson::object();
    // Each inner pair begins with a string, so the library builds an object here and not an array
    // of arrays.
    j["PageDef"] = {{"mmWidth", page.PageDef.mmWidth}, {"mmHeight", page.PageDef.mmHeight}};
    // Written for every page, so the number does not depend on the page's position in the file.
    j["AbsolutePageNo"] = page.AbsolutePageNo;
    TJson commands = TJson::array();
    // Keeps the commands in the page's own order.
    for (int i = 0; i < page.DrawCommandCount(); ++i) commands.push_back(CommandJson(*page.GetDrawCommandForIndex(i)));
    // Moved because the array may carry whole embedded pictures.
    j["DrawCommands"] = std::move(commands);
    return j;
}

TJson TPageFileWriter::CommandJson(const TDrawCommand& c) {
    // Created through the class of c, so a derived command is measured against its own defaults.
    // It must outlive d, which refers to it.
    const std::unique_ptr<TDrawCommand> fallback = c.ClassType()->Create();
    const TDrawCommand& d = *fallback;
    TJson j = TJson::object();
    j["class"] = c.ClassName();
    // With a default Left of 0, a command at 10 gets "Left": 10 and one at 0 gets no key.
    Differs(j, "Left", c.Left, d.Left);
    Differs(j, "Top", c.Top, d.Top);
    Differs(j, "Width", c.Width, d.Width);
    Differs(j, "Height", c.Height, d.Height);
    if (!(c.Border == d.Border)) j["Border"] = BorderJson(c.Border);
    // The order of these tests matters: a grid cell is also a TDrawShape, so it must be tried
    // first or its row and column keys would be lost. A class that matches no branch keeps just
    // its class name, position, size and border.
    if (auto* t = dynamic_cast<const TDrawText*>(&c)) {
        TextJson(j, *t, dynamic_cast<const TDrawText&>(d));
    } else if (auto* l = dynamic_cast<const TDrawLine*>(&c)) {
        const auto& dl = dynamic_cast<const TDrawLine&>(d);
        if (l->LinePosition != dl.LinePosition) j["LinePosition"] = EnumName(l->LinePosition, kLinePositions);
        if (l->LineStyle != dl.LineStyle) j["LineStyle"] = EnumName(l->LineStyle, kLineStyles);
        if (!(l->Pen == dl.Pen)) j["Pen"] = PenJson(l->Pen);
        Differs(j, "Weight", l->Weight, dl.Weight);
    } else if (auto* cell = dynamic_cast<const TDrawTableGridCell*>(&c)) {
        const auto& dc = dynamic_cast<const TDrawTableGridCell&>(d);
        ShapeJson(j, *cell, dc);
        Differs(j, "ColIndex", cell->ColIndex, dc.ColIndex);
        Differs(j, "ColSpan", cell->ColSpan, dc.ColSpan);
        Differs(j, "RowIndex", cell->RowIndex, dc.RowIndex);
        Differs(j, "RowSpan", cell->RowSpan, dc.RowSpan);
        Differs(j, "Selected", cell->Selected, dc.Selected);
        Differs(j, "Transparent", cell->Transparent, dc.Transparent);
    } else if (auto* s = dynamic_cast<const TDrawShape*>(&c)) {
        ShapeJson(j, *s, dynamic_cast<const TDrawShape&>(d));
    } else if (auto* i = dynamic_cast<const TDrawImage*>(&c)) {
        const auto& di = dynamic_cast<const TDrawImage&>(d);
        if (!i->Picture.Empty()) j["Picture"] = PictureJson(i->Picture);
        if (i->AlignHorizontal != di.AlignHorizontal)
            j["AlignHorizontal"] = EnumName(i->AlignHorizontal, kHorizontalAlignments);
        if (i->AlignVertical != di.AlignVertical) j["AlignVertical"] = EnumName(i->AlignVertical, kVerticalAlignments);
        Differs(j, "MaintainAspectRatio", i->MaintainAspectRatio, di.MaintainAspectRatio);
        Differs(j, "Stretch", i->Stretch, di.Stretch);
        Differs(j, "Transparent", i->Transparent, di.Transparent);
        Differs(j, "ImageName", i->ImageName, di.ImageName);
        Differs(j, "ExportMetafileAsBitmap", i->ExportMetafileAsBitmap, di.ExportMetafileAsBitmap);
        Differs(j, "HyperLink", i->HyperLink, di.HyperLink);
    } else if (auto* g = dynamic_cast<const TDrawMetaFileCommand*>(&c)) {
        // Rich text passes through this branch too, so it keeps both pictures and then adds its
        // own flag, written only when true.
        if (!g->MetaFile.Empty()) j["MetaFile"] = PictureJson(g->MetaFile);
        if (!g->Bitmap.Empty()) j["Bitmap"] = PictureJson(g->Bitmap);
        if (auto* r = dynamic_cast<const TDrawRichText*>(&c); r && r->ExportRTFAsBitmap) j["ExportRTFAsBitmap"] = true;
    }
    return j;
}

}  // namespace reports
