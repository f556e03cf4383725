/*
 * Converts parsed JSON into settings, pages, draw commands and their fonts, pens, borders and
 * pictures. Small readers check the type and range of one value; the object readers loop over the
 * keys, build the path of each value and pass both down. A key that no reader claims, like a value
 * that does not fit, ends in Fail, which throws with the JSON path. The methods share only the
 * source name and the base folder and change neither, so one reader can serve a whole document.
 */
#include "reports/engine/TPageFileReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "pdf/core/TDrawCalc.h"
#include "pdf/core/TDrawCheckBox.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawMetaFileCommand.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TDrawVar.h"
#include "pdf/core/TDrawVariable.h"
#include "pdf/core/TOutlineDrawCommand.h"
#include "pdf/core/TPDFSettings.h"
#include "platform/Stream.h"
#include "reports/engine/EPageFileError.h"

namespace reports {

using namespace pdf;

namespace {

// The draw-command classes a page file may name.
const char* const kPageFileClasses[] = {
    "TDrawText",         "TDrawCalc",   "TDrawVar",       "TDrawVariable", "TDrawCheckBox",
    "TDrawLine",         "TDrawShape",  "TDrawTableGridCell", "TDrawImage", "TDrawRichText",
    "TDrawRichTextLine", "TDrawBarCode", "TDraw2DBarCode", "TDrawBorder",   "TOutlineDrawCommand"};

}  // namespace

TPageFileReader::TPageFileReader(std::string sourceName, std::string baseFolder)
    : FSource(std::move(sourceName)), FBaseFolder(std::move(baseFolder)) {}

// Builds the message "source: path: what" and leaves through the virtual Raise, which lets a
// derived reader choose its own exception class. Callers count on Fail not returning: Object, for
// one, takes the object reference straight after its check. The throw at the end keeps that
// promise even if an override returns.
void TPageFileReader::Fail(const std::string& path, const std::string& what) const {
    const std::string message =
        TJsonParser::Printable(FSource + ": " + (path.empty() ? std::string("top level") : path) + ": " + what);
    Raise(message);
    throw EPageFileError(message);  // a Raise that returned
}

void TPageFileReader::Raise(const std::string& message) const { throw EPageFileError(message); }

// The reference points into j, so j must outlive its use. The same holds for Array.
const TJson::object_t& TPageFileReader::Object(const TJson& j, const std::string& path) const {
    if (!j.is_object()) Fail(path, "expected an object");
    return j.get_ref<const TJson::object_t&>();
}

const TJson::array_t& TPageFileReader::Array(const TJson& j, const std::string& path) const {
    if (!j.is_array()) Fail(path, "expected an array");
    return j.get_ref<const TJson::array_t&>();
}

bool TPageFileReader::Bool(const TJson& j, const std::string& path) const {
    if (!j.is_boolean()) Fail(path, "expected true or false");
    return j.get<bool>();
}

std::string TPageFileReader::String(const TJson& j, const std::string& path) const {
    if (!j.is_string()) Fail(path, "expected a string");
    return j.get<std::string>();
}

// Refuses any number written with a fraction or exponent, even 3.0, because the JSON library
// stores it as floating point. Both limits are inclusive.
std::int64_t TPageFileReader::Integer(const TJson& j, const std::string& path, std::int64_t min, std::int64_t max) const {
    if (!j.is_number_integer()) Fail(path, "expected an integer");
    // Non-negative numbers are stored unsigned, up to 64 bits. Without this test
    // 9223372036854775808 would turn negative in the conversion below and could pass as a valid
    // small number.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        Fail(path, "integer out of range");
    std::int64_t v = j.get<std::int64_t>();
    if (v < min || v > max)
        Fail(path, "integer out of range " + std::to_string(min) + " to " + std::to_string(max));
    return v;
}

std::int32_t TPageFileReader::Int32(const TJson& j, const std::string& path) const {
    return static_cast<std::int32_t>(Integer(j, path, INT32_MIN, INT32_MAX));
}

// Integers are accepted as well, so 2 and 2.0 give the same result.
double TPageFileReader::Number(const TJson& j, const std::string& path) const {
    if (!j.is_number()) Fail(path, "expected a number");
    return j.get<double>();
}

float TPageFileReader::Float(const TJson& j, const std::string& path) const {
    double v = Number(j, path);
    // The range is tested while the value is still a double, because converting a double beyond
    // the float range is undefined. Small values may lose digits but are not refused.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) Fail(path, "number out of range");
    return static_cast<float>(v);
}

std::vector<std::string> TPageFileReader::StringList(const TJson& j, const std::string& path) const {
    std::vector<std::string> out;
    const auto& a = Array(j, path);
    // Each entry is checked under its own index, so a fault names the entry and not just the list.
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(String(a[i], TJsonParser::Index(path, i)));
    return out;
}

// Checks only that the value is text; whether the name belongs to an enumeration is not decided
// here.
std::string TPageFileReader::EnumText(const TJson& j, const std::string& path) const {
    if (!j.is_string()) Fail(path, "expected an enumeration name");
    return j.get<std::string>();
}

// Accepts an integer, taken unchanged within 32 bits, or the text "#RRGGBB". The text is stored
// with red in the lowest byte: "#FF8000" gives r = 255, g = 128, b = 0 and so 255 + 128 * 256 =
// 33023.
pdf::TColor TPageFileReader::Color(const TJson& j, const std::string& path) const {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        auto hex = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        bool ok = s.size() == 7 && s[0] == '#';
        // The loop runs only if the length is already known to be 7, so a short text is never
        // indexed past its end. It stops at the first character that is no hexadecimal digit.
        for (std::size_t i = 1; ok && i < 7; ++i) ok = hex(s[i]) >= 0;
        if (!ok) Fail(path, "expected a colour: an integer or \"#RRGGBB\"");
        int r = hex(s[1]) * 16 + hex(s[2]), g = hex(s[3]) * 16 + hex(s[4]), b = hex(s[5]) * 16 + hex(s[6]);
        return static_cast<TColor>(r | g << 8 | b << 16);
    }
    if (!j.is_number_integer()) Fail(path, "expected a colour: an integer or \"#RRGGBB\"");
    return Int32(j, path);
}

// Does not return, as it ends in Fail. The key is added to the path here, so callers pass the path
// of the owning object.
void TPageFileReader::UnknownKey(const std::string& path, const std::string& key, const std::string& owner) const {
    Fail(TJsonParser::Key(path, key), "unknown key for " + owner);
}

// Applies the keys one after another as they are met, so a fault in a later key throws with the
// earlier ones already set in s. Keys that are absent leave their settings as they were. Key names
// are matched exactly, including case.
void TPageFileReader::ReadSettings(const TJson& j, const std::string& path, TPDFSettings& s) const {
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "Author") s.SetAuthor(String(v, p));
        else if (key == "CacheImages") s.SetCacheImages(Bool(v, p));
        else if (key == "CompressionLevel") s.SetCompressionLevel(Enum(v, p, kCompressionLevels));
        else if (key == "Creator") s.SetCreator(String(v, p));
        else if (key == "EmbedFontOptions") s.SetEmbedFontOptions(Set<TPDFEmbedFontOption, std::uint8_t>(v, p, kEmbedFontOptions));
        else if (key == "EmbedFontList") s.SetEmbedFontList(StringList(v, p));
        else if (key == "EncryptSettings") ReadEncryptSettings(v, p, s.EncryptSettings());
        else if (key == "FontEncoding") s.SetFontEncoding(Enum(v, p, kFontEncodings));
        else if (key == "ForceAsciiFonts") s.SetForceAsciiFonts(StringList(v, p));
        else if (key == "ImageCompressionLevel") s.SetImageCompressionLevel(static_cast<int>(Int32(v, p)));
        else if (key == "Keywords") s.SetKeywords(String(v, p));
        else if (key == "PDFA") s.SetPDFA(Bool(v, p));
        else if (key == "ScaleImages") s.SetScaleImages(Bool(v, p));
        else if (key == "Subject") s.SetSubject(String(v, p));
        else if (key == "Title") s.SetTitle(String(v, p));
        else if (key == "CanvasInitOrigin") s.SetCanvasInitOrigin(Bool(v, p));
        else if (key == "OptimizeImageExport") s.SetOptimizeImageExport(Bool(v, p));
        else if (key == "ExportRTFAsBitmap") s.SetExportRTFAsBitmap(Bool(v, p));
        else if (key == "ExportMetaFileAsBitmap") s.SetExportMetaFileAsBitmap(Bool(v, p));
        else if (key == "MetafileToBitmapQuality") s.SetMetafileToBitmapQuality(static_cast<int>(Int32(v, p)));
        else if (key == "UseJPEGCompression") s.SetUseJPEGCompression(Bool(v, p));
        else if (key == "UniqueFile") s.SetUniqueFile(Bool(v, p));
        else if (key == "OpenPDFFile") s.SetOpenPDFFile(Bool(v, p));
        else UnknownKey(path, key, "TPDFSettings");
    }
}

// Writes straight into the encryption settings owned by the caller's TPDFSettings, key by key,
// with the same rules as ReadSettings.
void TPageFileReader::ReadEncryptSettings(const TJson& j, const std::string& path, TPDFEncryptSettings& e) const {
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "AllowCopy") e.SetAllowCopy(Bool(v, p));
        else if (key == "AllowInteract") e.SetAllowInteract(Bool(v, p));
        else if (key == "AllowModify") e.SetAllowModify(Bool(v, p));
        else if (key == "AllowPrint") e.SetAllowPrint(Bool(v, p));
        else if (key == "AllowExtract") e.SetAllowExtract(Bool(v, p));
        else if (key == "AllowAssemble") e.SetAllowAssemble(Bool(v, p));
        else if (key == "AllowQualityPrint") e.SetAllowQualityPrint(Bool(v, p));
        else if (key == "Enabled") e.SetEnabled(Bool(v, p));
        else if (key == "OwnerPassword") e.SetOwnerPassword(String(v, p));
        else if (key == "UserPassword") e.SetUserPassword(String(v, p));
        else if (key == "KeyLength") e.SetKeyLength(Enum(v, p, kKeyLengths));
        else if (key == "EncryptionType") e.SetEncryptionType(Enum(v, p, kEncryptionTypes));
        else UnknownKey(path, key, "TPDFEncryptSettings");
    }
}

pdf::TPage TPageFileReader::ReadPage(const TJson& j, const std::string& path, std::size_t index) const {
    TPage page;
    // The page number defaults to the position in the file, counted from 1: index 0 gives page 1.
    // An AbsolutePageNo key replaces it below.
    page.AbsolutePageNo = static_cast<std::int32_t>(index + 1);
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "PageDef") {
            for (const auto& [k, dv] : Object(v, p)) {
                std::string dp = TJsonParser::Key(p, k);
                // A page size must be at least 1 in both directions, so zero and negative sizes
                // are refused. Naming one side only leaves the other at its default.
                if (k == "mmWidth") page.PageDef.mmWidth = static_cast<std::int32_t>(Integer(dv, dp, 1, INT32_MAX));
                else if (k == "mmHeight") page.PageDef.mmHeight = static_cast<std::int32_t>(Integer(dv, dp, 1, INT32_MAX));
                else UnknownKey(p, k, "PageDef");
            }
        } else if (key == "AbsolutePageNo") {
            page.AbsolutePageNo = Int32(v, p);
        } else if (key == "DrawCommands") {
            const auto& a = Array(v, p);
            // Commands are added in the order of the array, and the page takes over ownership of
            // each.
            for (std::size_t i = 0; i < a.size(); ++i) page.AddDrawCommand(ReadCommand(a[i], TJsonParser::Index(p, i)));
        } else {
            UnknownKey(path, key, "a page");
        }
    }
    return page;
}

// Creates one draw command from its "class" key, then fills it from the other keys. The class is
// looked up first, wherever it stands in the object, because the object must exist and its type be
// known before a key can be assigned.
std::unique_ptr<pdf::TDrawCommand> TPageFileReader::ReadCommand(const TJson& j, const std::string& path) const {
    const auto& o = Object(j, path);
    auto cls = o.find("class");
    if (cls == o.end()) Fail(path, "missing key \"class\" (the draw-command class)");
    std::string className = String(cls->second, TJsonParser::Key(path, "class"));
    const TDrawCommandClass* commandClass = nullptr;
    // Only names in the list above are looked up, so a registered class that is not listed is
    // refused like an unknown one. commandClass also stays null if a listed class is not found in
    // the registry.
    for (const char* allowed : kPageFileClasses)
        if (className == allowed) commandClass = TDrawCommandClass::FindClass(className);
    if (!commandClass) Fail(TJsonParser::Key(path, "class"), "unknown draw-command class \"" + className + "\"");
    std::unique_ptr<TDrawCommand> command = commandClass->Create();

    for (const auto& [key, v] : o) {
        if (key == "class") continue;
        // The keys shared by all commands are tried first, then those of the class. Both readers
        // answer false for a key they do not know, and only when both do so is it reported.
        if (!ReadCommonKey(*command, key, v, TJsonParser::Key(path, key)) && !ReadClassKey(*command, key, v, TJsonParser::Key(path, key)))
            UnknownKey(path, key, className);
    }
    // Must follow the loop, since the keys may come in any order and the picture can be the last
    // of them.
    CheckGeneric(*command, path);
    return command;
}

// Returns true when the key was one of these and has been stored, false to let ReadCommand try the
// class keys. A known key with a bad value does not return at all, so it cannot be mistaken for an
// unknown one. The other key readers keep the same contract.
bool TPageFileReader::ReadCommonKey(TDrawCommand& c, const std::string& key, const TJson& v, const std::string& p) const {
    if (key == "Left") c.Left = Int32(v, p);
    else if (key == "Top") c.Top = Int32(v, p);
    else if (key == "Width") c.Width = Int32(v, p);
    else if (key == "Height") c.Height = Int32(v, p);
    else if (key == "Border") ReadBorder(v, p, c.Border);
    else return false;
    return true;
}

// Finds the reader by the command's real type. The order of the tests matters: a more specific
// class must come before its base, or the base's test would take it and its own keys would be
// reported as unknown.
bool TPageFileReader::ReadClassKey(TDrawCommand& c, const std::string& key, const TJson& v, const std::string& p) const {
    if (auto* t = dynamic_cast<TDrawText*>(&c)) return ReadTextKey(*t, key, v, p);
    if (auto* l = dynamic_cast<TDrawLine*>(&c)) return ReadLineKey(*l, key, v, p);
    // A grid cell is also a shape, so it is tested before TDrawShape. It handles its six own keys
    // and leaves the rest, such as Brush and Pen, to ReadShapeKey.
    if (auto* cell = dynamic_cast<TDrawTableGridCell*>(&c)) {
        if (key == "ColIndex") cell->ColIndex = Int32(v, p);
        else if (key == "ColSpan") cell->ColSpan = Int32(v, p);
        else if (key == "RowIndex") cell->RowIndex = Int32(v, p);
        else if (key == "RowSpan") cell->RowSpan = Int32(v, p);
        else if (key == "Selected") cell->Selected = Bool(v, p);
        else if (key == "Transparent") cell->Transparent = Bool(v, p);
        else return ReadShapeKey(*cell, key, v, p);
        return true;
    }
    if (auto* s = dynamic_cast<TDrawShape*>(&c)) return ReadShapeKey(*s, key, v, p);
    if (auto* i = dynamic_cast<TDrawImage*>(&c)) return ReadImageKey(*i, key, v, p);
    // Only this one key is handled here. With any other key a rich text goes on to the next test,
    // where MetaFile and Bitmap are read if it is a TDrawMetaFileCommand.
    if (auto* r = dynamic_cast<TDrawRichText*>(&c); r && key == "ExportRTFAsBitmap") {
        r->ExportRTFAsBitmap = Bool(v, p);
        return true;
    }
    if (auto* g = dynamic_cast<TDrawMetaFileCommand*>(&c)) return ReadGenericKey(*g, key, v, p);
    return false;  // TOutlineDrawCommand has no keys of its own
}

// Serves TDrawText and the commands derived from it. Values are stored as given; nothing here
// compares one key with another, for example WrappedText with Text.
bool TPageFileReader::ReadTextKey(TDrawText& t, const std::string& key, const TJson& v, const std::string& p) const {
    if (key == "Text") t.Text = String(v, p);
    else if (key == "Font") ReadFont(v, p, t.Font);
    else if (key == "Color") t.Color = Color(v, p);
    else if (key == "Transparent") t.Transparent = Bool(v, p);
    else if (key == "AutoSize") t.AutoSize = Bool(v, p);
    else if (key == "IsMemo") t.IsMemo = Bool(v, p);
    else if (key == "Leading") t.Leading = Int32(v, p);
    else if (key == "Alignment") t.Alignment = Enum(v, p, kAlignments);
    else if (key == "TextAlignment") t.TextAlignment = Enum(v, p, kTextAlignments);
    else if (key == "VerticalAlignment") t.VerticalAlignment = Enum(v, p, kVerticalAlignments);
    else if (key == "Angle") t.Angle = Int32(v, p);
    else if (key == "WrappedText") t.WrappedText = StringList(v, p);
    else if (key == "TabStopPositions") {
        t.TabStopPositions = StringList(v, p);
        for (std::size_t i = 0; i < t.TabStopPositions.size(); ++i) {
            const auto& s = t.TabStopPositions[i];
            // Each tab stop stays text but must be 1 to 10 digits: "12700" passes, while "", "-5"
            // and "1.5" fail. The whole list is stored first and then checked; a fault throws, so
            // the command is not used.
            bool ok = !s.empty() && s.size() <= 10;
            for (char ch : s) ok = ok && ch >= '0' && ch <= '9';
            if (!ok) Fail(TJsonParser::Index(p, i), "expected a decimal number of microns");
        }
    } else if (key == "ForceJustifyLastLine") t.ForceJustifyLastLine = Bool(v, p);
    else if (key == "FormField") t.FormField = Bool(v, p);
    else if (key == "FormFieldType") t.FormFieldType = Enum(v, p, kFormFieldTypes);
    else if (key == "FormFieldTitle") t.FormFieldTitle = String(v, p);
    else if (key == "Hyperlink") t.Hyperlink = String(v, p);
    else return false;
    return true;
}

// Weight is read as a float and Pen as an object of its own; neither is derived from the other
// here.
bool TPageFileReader::ReadLineKey(TDrawLine& l, const std::string& key, const TJson& v, const std::string& p) const {
    if (key == "LinePosition") l.LinePosition = Enum(v, p, kLinePositions);
    else if (key == "LineStyle") l.LineStyle = Enum(v, p, kLineStyles);
    else if (key == "Pen") ReadPen(v, p, l.Pen);
    else if (key == "Weight") l.Weight = Float(v, p);
    else return false;
    return true;
}

// Used for plain shapes and, through ReadClassKey, for the keys a grid cell does not handle
// itself. Brush, Gradient and Pen are changed in place, so parts that are not named keep their
// defaults.
bool TPageFileReader::ReadShapeKey(TDrawShape& s, const std::string& key, const TJson& v, const std::string& p) const {
    if (key == "Brush") ReadBrush(v, p, s.Brush);
    else if (key == "Gradient") ReadGradient(v, p, s.Gradient);
    else if (key == "Pen") ReadPen(v, p, s.Pen);
    else if (key == "ShapeType") s.ShapeType = Enum(v, p, kShapeTypes);
    else if (key == "XCornerRound") s.XCornerRound = Int32(v, p);
    else if (key == "YCornerRound") s.YCornerRound = Int32(v, p);
    else return false;
    return true;
}

// Pictures may carry a TransparentColor here, hence the true. The link key is spelled "HyperLink",
// unlike "Hyperlink" in ReadTextKey, and since matching is exact the two cannot be exchanged.
bool TPageFileReader::ReadImageKey(TDrawImage& i, const std::string& key, const TJson& v, const std::string& p) const {
    if (key == "Picture") ReadPicture(v, p, i.Picture, true);
    else if (key == "AlignHorizontal") i.AlignHorizontal = Enum(v, p, kHorizontalAlignments);
    else if (key == "AlignVertical") i.AlignVertical = Enum(v, p, kVerticalAlignments);
    else if (key == "MaintainAspectRatio") i.MaintainAspectRatio = Bool(v, p);
    else if (key == "Stretch") i.Stretch = Bool(v, p);
    else if (key == "Transparent") i.Transparent = Bool(v, p);
    else if (key == "ImageName") i.ImageName = String(v, p);
    else if (key == "ExportMetafileAsBitmap") i.ExportMetafileAsBitmap = Bool(v, p);
    else if (key == "HyperLink") i.HyperLink = String(v, p);
    else return false;
    return true;
}

// The two keys take different kinds of picture: MetaFile must turn out to be a metafile and Bitmap
// must not. The kind is known only from the loaded data, so each check follows the read.
bool TPageFileReader::ReadGenericKey(TDrawMetaFileCommand& g, const std::string& key, const TJson& v, const std::string& p) const {
    if (key == "MetaFile") {
        // With false, a TransparentColor key inside MetaFile is reported as unknown.
        ReadPicture(v, p, g.MetaFile, false);
        if (!g.MetaFile.IsMetafile())
            Fail(p, std::string("expected an EMF picture, found ") + TPicture::FormatName(g.MetaFile.Format()));
    } else if (key == "Bitmap") {
        ReadPicture(v, p, g.Bitmap, true);
        if (g.Bitmap.IsMetafile()) Fail(p, "expected a BMP, PNG, JPEG or GIF picture, found EMF");
    } else {
        return false;
    }
    return true;
}

// Refuses a command of this family that would have nothing to draw. Commands of other classes pass
// untouched.
void TPageFileReader::CheckGeneric(const TDrawCommand& c, const std::string& path) const {
    if (dynamic_cast<const TDrawMetaFileCommand*>(&c) && !c.AsMetaFile() && !c.PaintedBitmap())
        Fail(path, c.ClassName() + " needs a MetaFile or a Bitmap");
}

// Changes only the parts of f that the object names, so a caller can fill in defaults beforehand.
// The size must be 1 to 32767 and the character set must fit the single byte it is stored in.
void TPageFileReader::ReadFont(const TJson& j, const std::string& path, TFont& f) const {
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "Name") f.Name = String(v, p);
        else if (key == "Size") f.Size = static_cast<int>(Integer(v, p, 1, 32767));
        else if (key == "Style") f.Style = Set<TFontStyle, std::uint8_t>(v, p, kFontStyles);
        else if (key == "Color") f.Color = Color(v, p);
        else if (key == "CharSet") f.CharSet = static_cast<std::uint8_t>(Integer(v, p, 0, 255));
        else UnknownKey(path, key, "a font");
    }
}

void TPageFileReader::ReadPen(const TJson& j, const std::string& path, TPen& pen) const {
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        // Colours here and in the brush, border and gradient readers go through Color, so the
        // integer and the "#RRGGBB" form both work in each of them.
        if (key == "Color") pen.Color = Color(v, p);
        else if (key == "Style") pen.Style = Enum(v, p, kPenStyles);
        else if (key == "Width") pen.Width = static_cast<int>(Integer(v, p, 0, 32767));
        else UnknownKey(path, key, "a pen");
    }
}

// An empty object is valid and leaves the brush unchanged; the same goes for the pen, border and
// gradient readers.
void TPageFileReader::ReadBrush(const TJson& j, const std::string& path, TBrush& brush) const {
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "Color") brush.Color = Color(v, p);
        else if (key == "Style") brush.Style = Enum(v, p, kBrushStyles);
        else UnknownKey(path, key, "a brush");
    }
}

// Reached from ReadCommonKey, so a border can be given to a command of any class a page file may
// name. One colour, style and weight apply to all the positions in the set.
void TPageFileReader::ReadBorder(const TJson& j, const std::string& path, TBorder& b) const {
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "BorderPositions") b.BorderPositions = Set<TBorderPositionType, std::uint8_t>(v, p, kBorderPositions);
        else if (key == "Color") b.Color = Color(v, p);
        else if (key == "Style") b.Style = Enum(v, p, kPenStyles);
        else if (key == "Visible") b.Visible = Bool(v, p);
        else if (key == "Weight") b.Weight = Float(v, p);
        else UnknownKey(path, key, "a border");
    }
}

// Style, StartColor and EndColor are independent: naming one does not require the others.
void TPageFileReader::ReadGradient(const TJson& j, const std::string& path, TGradient& g) const {
    for (const auto& [key, v] : Object(j, path)) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "Style") g.Style = Enum(v, p, kGradientStyles);
        else if (key == "StartColor") g.StartColor = Color(v, p);
        else if (key == "EndColor") g.EndColor = Color(v, p);
        else UnknownKey(path, key, "a gradient");
    }
}

// Collects the bytes from File or Data, loads them and lets the picture work out its format from
// them, so neither the file's extension nor the key decides it. picture is changed only after the
// keys have been read without a fault.
void TPageFileReader::ReadPicture(const TJson& j, const std::string& path, TPicture& picture, bool allowTransparentColor) const {
    const auto& o = Object(j, path);
    std::string bytes, source = path;
    bool haveBytes = false;
    // The colour is held back until the picture is loaded, because its key may come before File or
    // Data and it is valid only for bitmaps.
    std::optional<TColor> transparent;
    for (const auto& [key, v] : o) {
        std::string p = TJsonParser::Key(path, key);
        if (key == "File" || key == "Data") {
            // Exactly one source is required. A second one is refused here in either order, and
            // none at all is caught after the loop.
            if (haveBytes) Fail(p, "a picture takes either File or Data, not both");
            bytes = key == "File" ? ReadPictureFile(String(v, p), p) : DecodeBase64(String(v, p), p);
            // For a file the source name becomes the JSON path followed by the quoted file name as
            // written; for Data it is the path alone.
            if (key == "File") source += " \"" + String(v, p) + "\"";
            haveBytes = true;
        } else if (key == "TransparentColor" && allowTransparentColor) {
            transparent = Color(v, p);
        } else {
            UnknownKey(path, key, "a picture");
        }
    }
    if (!haveBytes) Fail(path, "a picture needs File or Data");
    picture.LoadFromBytes(std::move(bytes));
    picture.SetSourceName(source);
    if (picture.Format() == gfNone) Fail(path, "not a BMP, PNG, JPEG, GIF or EMF picture");
    if (transparent) {
        if (picture.IsMetafile()) Fail(TJsonParser::Key(path, "TransparentColor"), "only bitmaps have a transparent colour");
        picture.SetTransparentColor(*transparent);
    }
}

// Reads the file as raw bytes. A relative name is joined to the base folder and an absolute one is
// used as it stands.
std::string TPageFileReader::ReadPictureFile(const std::string& name, const std::string& path) const {
    if (name.empty()) Fail(path, "empty file name");
    std::filesystem::path file(name);
    if (file.is_relative()) file = std::filesystem::path(FBaseFolder) / file;
    std::error_code ec;
    // A missing file and a folder both end here, with the resolved name in the message so that the
    // reader can see where the search went.
    if (!std::filesystem::is_regular_file(file, ec)) Fail(path, "no such picture file \"" + file.string() + "\"");
    try {
        return platform::ReadFileBytes(file.string());
    } catch (const platform::EStreamError& e) {
        // Reports the stream error again through Fail, so it carries the JSON path and the
        // exception class of this reader. As Fail does not return, no value is needed after it.
        Fail(path, e.what());
    }
}

// Decodes base64 by collecting 6 bits per character and writing a byte whenever 8 are ready. For
// "TWFu", T = 19 and W = 22 give 19 * 64 + 22 = 1238 with 12 bits; shifting off the 4 spare bits
// leaves 77, the letter M. F and u complete "Man" in the same way.
std::string TPageFileReader::DecodeBase64(const std::string& text, const std::string& path) const {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    // Four characters give at most three bytes, so this is enough room; white space and padding
    // only make it larger than needed.
    out.reserve(text.size() * 3 / 4);
    // Old bits are not cleared but move out at the top, which is well defined for an unsigned
    // type. Only the lowest `bits` bits still count, at most 12 at any moment, and the 0xFF mask
    // drops the ones already written.
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (char c : text) {
        // White space is skipped anywhere, so the data may be wrapped over several lines.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = value(c);
        // Padding may only stand at the end: any data character after a "=" is a fault, as is a
        // character outside the alphabet.
        if (v < 0 || padding > 0) Fail(path, "not valid base64 data");
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Six bits left over mean that the last group had a single character, too little for a byte.
    // "TQ==" is accepted: it gives one byte and leaves 4 bits, which are dropped. The same text
    // without its padding also passes, as padding is only limited to two characters.
    if (padding > 2 || bits >= 6) Fail(path, "not valid base64 data");
    return out;
}

}  // namespace reports
