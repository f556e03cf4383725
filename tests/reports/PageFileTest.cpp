/*
 * Tests the loading of page files, the JSON form of finished pages with their draw commands and
 * PDF settings. Small helpers build the JSON, encode pictures as base64 and turn a failed load
 * into its message, so most tests are one text in and a set of checks on the result. Loading is
 * strict: a key that is left out takes its default, while an unknown or repeated one is an error
 * that gives its path. Relative picture files are looked up in a folder, which is passed in for a
 * text and taken from the page file's own place for a file. Settings are applied in the order
 * written, and the order can change the result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/core/TDrawBarCode.h"
#include "pdf/core/TDrawCalc.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TOutlineDrawCommand.h"
#include "pdf/core/TPDFSettings.h"
#include "platform/Stream.h"
#include "reports/engine/EPageFileError.h"
#include "reports/engine/TPageFile.h"
#include "support/TestSupport.h"

using namespace pdf;
using reports::EPageFileError;
using reports::TPageFile;

namespace {

// The first bytes of each format are what the reader recognises.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, '\0');
// The smallest bytes that pass for a metafile: 88 of them, all zero but for the 1 at the start and
// the signature " EMF" at offset 40. There is no drawing in it, so it serves to test loading and
// not painting.
std::string Emf() {
    std::string b(88, '\0');
    b[0] = 1;
    b.replace(40, 4, " EMF");
    return b;
}
// Takes three bytes at a time as one 24-bit number and writes it as four digits of six bits. A
// last group that is short is filled with zero bits and padded: the single byte M, 77, gives the
// digits 19 and 16, which are T and Q, so the result is TQ==.
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char matters for bytes from 0x80 up, such as the 0x89 that opens a
        // PNG: where char is signed they would be widened to negative numbers and spoil the other
        // digits.
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        // A shift binds tighter than &, so this moves the digit down first and then masks it.
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        // The third digit holds bits of the second byte and the fourth those of the third, so each
        // gives way to = when its byte is missing.
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// The name test.json is what the error messages begin with. The folder is where a picture's
// relative File is looked up, so tests without picture files can leave it alone.
TPageFile Load(const std::string& json, const std::string& folder = ".") {
    return TPageFile::LoadFromString(json, "test.json", folder);
}

// Runs a load for its message alone. An exception of another type passes through and fails the
// test, so each fault has to arrive as an EPageFileError.
std::string ErrorOf(const std::string& json) {
    try {
        Load(json);
    } catch (const EPageFileError& e) {
        return e.what();
    }
    return "(no error)";
}

// Puts the commands on a single page, so their paths begin with pages[0].DrawCommands[0]. Several
// commands are passed as one text with commas between them.
std::string Page(const std::string& commands) { return R"({"pages":[{"DrawCommands":[)" + commands + "]}]}"; }

}  // namespace

// An empty object is already a valid page file, with no pages and the device PDF. The second file
// goes down a level: a page without keys and a command with nothing but its class.
TEST(PageFile, OmittedKeysTakeTheirDefaults) {
    TPageFile empty = Load("{}");
    EXPECT_EQ(empty.Device(), "PDF");
    EXPECT_TRUE(empty.Pages().empty());
    EXPECT_EQ(empty.PDFSettings().EmbedFontOptions(), TPDFEmbedFontOptions{efUseSubset});

    TPageFile file = Load(R"({"pages":[{}, {"AbsolutePageNo": 7, "DrawCommands":[{"class":"TDrawText"}]}]})");
    ASSERT_EQ(file.Pages().size(), 2u);
    // The first page names no number and gets 1, and no size and gets A4 in microns; the second
    // keeps the 7 it was given, although it is the second in the list.
    EXPECT_EQ(file.Pages()[0].AbsolutePageNo, 1);
    EXPECT_EQ(file.Pages()[0].PageDef.mmWidth, 210000);
    EXPECT_EQ(file.Pages()[0].PageDef.mmHeight, 297000);
    EXPECT_EQ(file.Pages()[1].AbsolutePageNo, 7);
    auto* text = dynamic_cast<TDrawText*>(file.Pages()[1].GetDrawCommandForIndex(0));
    // The cast gives null if the command is of another class, and the assertion stops the test
    // before the pointer is used.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Font, TFont{});
    EXPECT_EQ(text->Font.Name, "Arial");
    EXPECT_EQ(text->Color, kWhite);
    // Alignment and TextAlignment are separate properties with enumerators of their own, so each
    // needs its own default check.
    EXPECT_EQ(text->Alignment, taLeftJustify);
    EXPECT_EQ(text->TextAlignment, taLeftJustified);
    EXPECT_EQ(text->VerticalAlignment, avTop);
    EXPECT_FALSE(text->Border.Visible);
    EXPECT_EQ(text->Left, 0);
}

// One page with seven commands, with values that differ from the defaults tested above, so a key
// that is skipped cannot pass unnoticed. The commands are checked in the order they were written.
TEST(PageFile, EveryClassWithItsFields) {
    testing_support::TTempDir dir;
    // The picture is written before the load, because the load reads it; dir.Path() is passed as
    // the folder so that the bare name logo.png is found.
    platform::WriteFileBytes(dir.File("logo.png"), kPng);
    TPageFile file = Load(Page(R"(
      {"class":"TDrawCalc","Left":1,"Top":2,"Width":3,"Height":4,"Text":"Olá","Font":{"Name":"Courier New","Size":12,
       "Style":["fsBold","fsUnderline"],"Color":"#FF0000","CharSet":0},"Color":255,"Transparent":true,"AutoSize":true,
       "IsMemo":true,"Leading":500,"Alignment":"taCenter","TextAlignment":"taFullJustified","VerticalAlignment":"avBottom",
       "Angle":90,"WrappedText":["a","b"],"TabStopPositions":["1000","2000"],"ForceJustifyLastLine":true,
       "FormField":true,"FormFieldType":"fftCheckInBox","FormFieldTitle":"t","Hyperlink":"http://x",
       "Border":{"BorderPositions":["bpTop","bpBottom"],"Color":-16777201,"Style":"psDot","Visible":true,"Weight":0.5}},
      {"class":"TDrawLine","LinePosition":"lpDiagRight","LineStyle":"lsDouble","Pen":{"Color":1,"Style":"psDash","Width":3},"Weight":2.5},
      {"class":"TDrawTableGridCell","Brush":{"Color":2,"Style":"bsClear"},"Gradient":{"Style":"gsVertical","StartColor":3,"EndColor":4},
       "Pen":{"Style":"psClear"},"ShapeType":"stRoundRect","XCornerRound":10,"YCornerRound":20,"ColIndex":1,"ColSpan":2,
       "RowIndex":3,"RowSpan":4,"Selected":true,"Transparent":true},
      {"class":"TDrawImage","Picture":{"File":"logo.png","TransparentColor":"#FFFFFF"},"AlignHorizontal":"ahRight",
       "AlignVertical":"avCenter","MaintainAspectRatio":true,"Stretch":true,"Transparent":true,"ImageName":"Logo",
       "ExportMetafileAsBitmap":true,"HyperLink":"3"},
      {"class":"TDrawRichText","MetaFile":{"Data":")" + Base64(Emf()) + R"("},"ExportRTFAsBitmap":true},
      {"class":"TDrawBarCode","Bitmap":{"Data":")" + Base64(kPng) + R"("}},
      {"class":"TOutlineDrawCommand"})"),
                          dir.Path());
    // A reference into the file, as are the commands taken from it below, so the file has to live
    // until the last check.
    const TPage& page = file.Pages()[0];
    ASSERT_EQ(page.DrawCommandCount(), 7);

    // Casting to a reference throws if the class is wrong, which fails the test without a separate
    // null check.
    auto& t = dynamic_cast<TDrawCalc&>(*page.GetDrawCommandForIndex(0));
    // The four values are 1, 2, 3 and 4, so the sum is 10 when all of them are read.
    EXPECT_EQ(t.Left + t.Top + t.Width + t.Height, 10);
    EXPECT_EQ(t.Text, "Olá");
    EXPECT_EQ(t.Font.Name, "Courier New");
    EXPECT_EQ(t.Font.Size, 12);
    EXPECT_EQ(t.Font.Style, (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(t.Font.Color, 0x0000FF);  // #RRGGBB becomes 0x00BBGGRR
    EXPECT_EQ(t.Font.CharSet, 0);
    // A plain integer is taken as it stands, with no swapping of bytes. This 255 and the font's
    // #FF0000 are therefore the same red.
    EXPECT_EQ(t.Color, 255);
    EXPECT_TRUE(t.Transparent && t.AutoSize && t.IsMemo && t.ForceJustifyLastLine && t.FormField);
    EXPECT_EQ(t.Leading, 500);
    EXPECT_EQ(t.Alignment, taCenter);
    EXPECT_EQ(t.TextAlignment, taFullJustified);
    EXPECT_EQ(t.VerticalAlignment, avBottom);
    EXPECT_EQ(t.Angle, 90);
    EXPECT_EQ(t.WrappedText, (std::vector<std::string>{"a", "b"}));
    // Tab stops stay texts, although they have to be whole numbers; the table of faults below
    // refuses "1.5".
    EXPECT_EQ(t.TabStopPositions, (std::vector<std::string>{"1000", "2000"}));
    EXPECT_EQ(t.FormFieldType, fftCheckInBox);
    EXPECT_EQ(t.FormFieldTitle, "t");
    EXPECT_EQ(t.Hyperlink, "http://x");
    EXPECT_EQ(t.Border.BorderPositions, (TBorderPositionSet{bpTop, bpBottom}));
    // Negative colours are valid and come through unchanged.
    EXPECT_EQ(t.Border.Color, -16777201);
    EXPECT_EQ(t.Border.Style, psDot);
    EXPECT_TRUE(t.Border.Visible);
    EXPECT_FLOAT_EQ(t.Border.Weight, 0.5f);

    auto& l = dynamic_cast<TDrawLine&>(*page.GetDrawCommandForIndex(1));
    EXPECT_EQ(l.LinePosition, lpDiagRight);
    EXPECT_EQ(l.LineStyle, lsDouble);
    // The comparison takes in the whole pen: colour, style and width.
    EXPECT_EQ(l.Pen, (TPen{1, psDash, 3}));
    EXPECT_FLOAT_EQ(l.Weight, 2.5f);

    auto& c = dynamic_cast<TDrawTableGridCell&>(*page.GetDrawCommandForIndex(2));
    EXPECT_EQ(c.Brush, (TBrush{2, bsClear}));
    EXPECT_EQ(c.Gradient, (TGradient{gsVertical, 3, 4}));
    // This pen sets its style alone, so just that is checked.
    EXPECT_EQ(c.Pen.Style, psClear);
    EXPECT_EQ(c.ShapeType, stRoundRect);
    EXPECT_EQ(c.XCornerRound + c.YCornerRound, 30);
    // Gives each of the four numbers a decimal place of its own: 1, 2, 3 and 4 make 1234. Two of
    // them swapped, say the column and the row, would give 3214.
    EXPECT_EQ(c.ColIndex * 1000 + c.ColSpan * 100 + c.RowIndex * 10 + c.RowSpan, 1234);
    EXPECT_TRUE(c.Selected && c.Transparent);

    auto& i = dynamic_cast<TDrawImage&>(*page.GetDrawCommandForIndex(3));
    // The bytes are held as they were in the file and have not been converted.
    EXPECT_EQ(i.Picture.Data(), kPng);
    EXPECT_EQ(i.Picture.Format(), gfPNG);
    EXPECT_TRUE(i.Picture.HasTransparentColor());
    // White is the same in both byte orders; the swap itself is checked on the font's red above.
    EXPECT_EQ(i.Picture.TransparentColor(), 0xFFFFFF);
    EXPECT_EQ(i.AlignHorizontal, ahRight);
    EXPECT_EQ(i.AlignVertical, avCenter);
    EXPECT_TRUE(i.MaintainAspectRatio && i.Stretch && i.Transparent && i.ExportMetafileAsBitmap);
    EXPECT_EQ(i.ImageName, "Logo");
    // The key here is HyperLink with a capital L, unlike the Hyperlink of the text commands. The
    // link is kept as text even when it looks like a number.
    EXPECT_EQ(i.HyperLink, "3");

    auto& r = dynamic_cast<TDrawRichText&>(*page.GetDrawCommandForIndex(4));
    // This command was given a metafile and no bitmap, and the bar code after it the opposite.
    // Each must report the one it has and null for the other, so that a caller can tell which to
    // use.
    ASSERT_NE(r.AsMetaFile(), nullptr);
    EXPECT_EQ(r.AsMetaFile()->Data(), Emf());
    EXPECT_EQ(r.PaintedBitmap(), nullptr);
    EXPECT_TRUE(r.ExportRTFAsBitmap);

    auto& b = dynamic_cast<TDrawBarCode&>(*page.GetDrawCommandForIndex(5));
    EXPECT_EQ(b.AsMetaFile(), nullptr);
    ASSERT_NE(b.PaintedBitmap(), nullptr);
    EXPECT_EQ(b.PaintedBitmap()->Format(), gfPNG);
    EXPECT_NE(dynamic_cast<TOutlineDrawCommand*>(page.GetDrawCommandForIndex(6)), nullptr);
}

// These five classes are loaded with ready-made pictures of their content, either of which may be
// given. The loop puts them through the same checks: both pictures together, then neither.
TEST(PageFile, EveryCommandPaintedByTheEngineCarriesItsMetafileAndBitmap) {
    const std::string emf = Base64(Emf()), png = Base64(kPng);
    // The name goes into the JSON as well as into the expected message, so a class is added to the
    // test by adding it here.
    for (const char* name : {"TDrawRichText", "TDrawRichTextLine", "TDrawBarCode", "TDraw2DBarCode", "TDrawBorder"}) {
        SCOPED_TRACE(name);
        // The object is left open on purpose. One use adds the pictures and the closing brace, the
        // other closes it at once to get a command without a picture.
        const std::string cls = std::string(R"({"class":")") + name + R"(")";
        TPageFile file = Load(Page(cls + R"(,"MetaFile":{"Data":")" + emf + R"("},"Bitmap":{"Data":")" + png + R"("}})"));
        const TDrawCommand& c = *file.Pages().at(0).GetDrawCommandForIndex(0);
        EXPECT_EQ(c.ClassName(), name);
        // The parent has to be TDrawCommand itself, with no other draw command in between.
        EXPECT_EQ(c.ClassType()->ClassParent(), TDrawCommand::StaticClass());
        ASSERT_NE(c.AsMetaFile(), nullptr);
        EXPECT_EQ(c.AsMetaFile()->Data(), Emf());
        ASSERT_NE(c.PaintedBitmap(), nullptr);
        EXPECT_EQ(c.PaintedBitmap()->Data(), kPng);
        // The message is searched for its middle part, since the path of the command stands in
        // front of it.
        EXPECT_NE(ErrorOf(Page(cls + "}")).find(std::string(name) + " needs a MetaFile or a Bitmap"), std::string::npos);
    }
}

// The two calls with the same settings in a different order prove the point: turning PDFA on
// switches JPEG compression off, so it stays on just when it is asked for afterwards. Collecting
// the keys into a sorted map before applying them would lose this.
TEST(PageFile, SettingsGoThroughTheirSettersInTheOrderWritten) {
    // The result is a plain bool, so it outlives the temporary page file it was read from.
    auto jpeg = [](const std::string& settings) { return Load(R"({"PDFSettings":)" + settings + "}").PDFSettings().UseJPEGCompression(); };
    EXPECT_TRUE(jpeg(R"({"PDFA":true,"UseJPEGCompression":true})"));
    EXPECT_FALSE(jpeg(R"({"UseJPEGCompression":true,"PDFA":true})"));

    // The keys set nearly every setting to a value that can be told apart, some of them out of
    // range to see what the setters make of it.
    TPageFile file = Load(R"({"device":"PDFA","PDFSettings":{"Title":"T","Author":"A","Creator":"C","Keywords":"K","Subject":"S",
      "CacheImages":false,"CompressionLevel":"clMax","EmbedFontOptions":["efAllFonts","efUseSubset"],"EmbedFontList":["Arial"],
      "FontEncoding":"feUnicode","ForceAsciiFonts":["Symbol"],"ImageCompressionLevel":250,"ScaleImages":false,
      "CanvasInitOrigin":false,"OptimizeImageExport":false,"ExportRTFAsBitmap":true,"ExportMetaFileAsBitmap":true,
      "MetafileToBitmapQuality":0,"UniqueFile":true,"OpenPDFFile":true,
      "EncryptSettings":{"Enabled":true,"EncryptionType":"etAES","UserPassword":"u","OwnerPassword":"o","AllowPrint":false,
        "AllowCopy":false,"AllowModify":false,"AllowInteract":false,"AllowExtract":false,"AllowAssemble":false,"AllowQualityPrint":false}}})");
    const TPDFSettings& s = file.PDFSettings();
    EXPECT_EQ(file.Device(), "PDFA");
    // The letters are joined in a fixed order, so two properties swapped would spell something
    // other than TACKS.
    EXPECT_EQ(s.Title() + s.Author() + s.Creator() + s.Keywords() + s.Subject(), "TACKS");
    EXPECT_FALSE(s.CacheImages());
    EXPECT_EQ(s.CompressionLevel(), clMax);
    // The list replaces the default set, so efUseSubset is there because the text names it again.
    EXPECT_EQ(s.EmbedFontOptions(), (TPDFEmbedFontOptions{efAllFonts, efUseSubset}));
    EXPECT_EQ(s.EmbedFontList(), std::vector<std::string>{"Arial"});
    EXPECT_EQ(s.FontEncoding(), feUnicode);
    EXPECT_EQ(s.ForceAsciiFonts(), std::vector<std::string>{"Symbol"});
    // The settings limit these numbers and do not refuse them: 250 comes down to 100, and the
    // quality of 0 on the next line goes up to 1.
    EXPECT_EQ(s.ImageCompressionLevel(), 100);
    EXPECT_EQ(s.MetafileToBitmapQuality(), 1);
    // Joined with or, so a single setting left on makes the line fail; the next line joins with
    // and for those that must be on.
    EXPECT_FALSE(s.ScaleImages() || s.CanvasInitOrigin() || s.OptimizeImageExport());
    EXPECT_TRUE(s.ExportRTFAsBitmap() && s.ExportMetaFileAsBitmap() && s.UniqueFile() && s.OpenPDFFile());
    const auto& e = s.EncryptSettings();
    EXPECT_TRUE(e.Enabled());
    EXPECT_EQ(e.EncryptionType(), etAES);
    // The text gives no key length.
    EXPECT_EQ(e.KeyLength(), kl128Bit);  // raised by the AES setter
    EXPECT_EQ(e.UserPassword(), "u");
    EXPECT_EQ(e.OwnerPassword(), "o");
    // All seven permissions are switched off in the text, and one that was not read and stayed on
    // would fail the check.
    EXPECT_FALSE(e.AllowPrint() || e.AllowCopy() || e.AllowModify() || e.AllowInteract() || e.AllowExtract() ||
                 e.AllowAssemble() || e.AllowQualityPrint());
}

// Covers the two ways to give a picture: a file found from the page file's folder, and base64 data
// in each format the reader knows.
TEST(PageFile, PicturesFromFilesAndData) {
    testing_support::TTempDir dir;
    std::filesystem::create_directory(dir.File("img"));
    platform::WriteFileBytes(dir.File("img/a.png"), kPng);
    // The path is relative, and the temporary folder is not the working directory of the test, so
    // the load works just when the folder of pages.json is used.
    platform::WriteFileBytes(dir.File("pages.json"), Page(R"({"class":"TDrawImage","Picture":{"File":"img/a.png"}})"));
    TPageFile file = TPageFile::LoadFromFile(dir.File("pages.json"));  // relative to the page file's folder
    EXPECT_EQ(dynamic_cast<TDrawImage&>(*file.Pages()[0].GetDrawCommandForIndex(0)).Picture.Data(), kPng);

    // Each entry has the opening bytes of its format and then mostly zeros, so the format is told
    // from the opening alone. None of them is a picture that could be drawn.
    struct {
        std::string bytes;
        TGraphicFormat format;
    } formats[] = {{"BM" + std::string(20, '\0'), gfBitmap}, {"\xFF\xD8\xFF\xE0" + std::string(8, '\0'), gfJPEG},
                   {"GIF89a" + std::string(8, '\0'), gfGIF},   {kPng, gfPNG}, {Emf(), gfMetafile}};
    for (const auto& f : formats) {
        // The lengths are 22, 12, 14, 32 and 88 bytes, which leave 1, 0, 2, 2 and 1 over when
        // divided by three. Decoding is thus tried with two, no and one padding sign.
        TPageFile one = Load(Page(R"({"class":"TDrawImage","Picture":{"Data":")" + Base64(f.bytes) + R"("}})"));
        const auto& picture = dynamic_cast<TDrawImage&>(*one.Pages()[0].GetDrawCommandForIndex(0)).Picture;
        EXPECT_EQ(picture.Format(), f.format);
        // Comparing the bytes as well shows that zeros inside the data do not cut it short.
        EXPECT_EQ(picture.Data(), f.bytes);
    }
}

// The table runs from syntax through the keys of the file, the settings and the pages to the
// fields of single commands and their pictures. Each case has one fault, so that its path and
// reason are certain.
TEST(PageFile, FaultsNameTheKeyPath) {
    const std::string png = Base64(kPng);
    // Some numbers sit just past a limit. 2147483648 is one more than a 32-bit integer holds.
    // 1e300 fits a double but not the float that Weight is, and neither does -1e39, as a float
    // ends near 3.4e38. 1e400 is too large even for a double, so parsing itself fails and the
    // message speaks of JSON and not of a range.
    struct {
        std::string json;
        std::string expected;
    } cases[] = {
        {"[1]", "test.json: top level: expected an object"},
        {"{\"pages\":[}", "test.json: pages[0]: not valid JSON"},
        {"", "test.json: not valid JSON"},
        {R"({"pages":[{"PageDef":{"mmWidth":1e400}}]})", "test.json: pages[0].PageDef.mmWidth: not valid JSON"},
        {R"({"pages":[],"pages":[{}]})", "test.json: pages: duplicate key"},
        {R"({"PDFSettings":{"PDFA":true,"PDFA":false}})", "test.json: PDFSettings.PDFA: duplicate key"},
        {Page(R"({"class":"TDrawText","class":"TDrawLine"})"), "pages[0].DrawCommands[0].class: duplicate key"},
        {Page(R"({"class":"TDrawText","Font":{"Size":9,"Size":12}})"), "pages[0].DrawCommands[0].Font.Size: duplicate key"},
        {R"({"pag\u0000es":[]})", "test.json: pag\\u0000es: unknown key for the page file"},
        {R"({"Pages":[]})", "test.json: Pages: unknown key for the page file"},
        {R"({"device":"Screen"})", "test.json: device: unknown device \"Screen\""},
        {R"({"device":1})", "test.json: device: expected a string"},
        {R"({"pages":{}})", "test.json: pages: expected an array"},
        {R"({"pages":[{"PageDef":{"mmWidth":0}}]})", "test.json: pages[0].PageDef.mmWidth: integer out of range"},
        {R"({"pages":[{"PageDef":{"mmDepth":1}}]})", "test.json: pages[0].PageDef.mmDepth: unknown key for PageDef"},
        {R"({"pages":[{"Number":1}]})", "test.json: pages[0].Number: unknown key for a page"},
        {R"({"PDFSettings":{"CompressionLevel":"clHuge"}})",
         "test.json: PDFSettings.CompressionLevel: unknown name \"clHuge\" (one of clNone, clFastest, clDefault, clMax)"},
        {R"({"PDFSettings":{"EncryptSettings":{"KeyLength":"kl256Bit"}}})",
         "test.json: PDFSettings.EncryptSettings.KeyLength: unknown name \"kl256Bit\""},
        {R"({"PDFSettings":{"EncryptSettings":{"UserPassword":123}}})",
         "test.json: PDFSettings.EncryptSettings.UserPassword: expected a string"},
        {R"({"PDFSettings":{"Report":1}})", "test.json: PDFSettings.Report: unknown key for TPDFSettings"},
        {R"({"PDFSettings":{"EmbedFontOptions":"efAllFonts"}})", "test.json: PDFSettings.EmbedFontOptions: expected an array"},
        {R"({"PDFSettings":{"PDFA":1}})", "test.json: PDFSettings.PDFA: expected true or false"},
        {Page(R"({"Left":1})"), "test.json: pages[0].DrawCommands[0]: missing key \"class\""},
        {Page(R"({"class":"TDrawFoo"})"), "test.json: pages[0].DrawCommands[0].class: unknown draw-command class \"TDrawFoo\""},
        {Page(R"({"class":"TDrawCommand"})"), "pages[0].DrawCommands[0].class: unknown draw-command class \"TDrawCommand\""},
        {Page(R"({"class":"TDrawText"},{"class":"TDrawText","Font":{"Style":["fsHeavy"]}})"),
         "test.json: pages[0].DrawCommands[1].Font.Style[0]: unknown name \"fsHeavy\""},
        {Page(R"({"class":"TDrawLine","Text":"x"})"), "test.json: pages[0].DrawCommands[0].Text: unknown key for TDrawLine"},
        {Page(R"({"class":"TDrawText","Left":"10"})"), "pages[0].DrawCommands[0].Left: expected an integer"},
        {Page(R"({"class":"TDrawText","Left":1.5})"), "pages[0].DrawCommands[0].Left: expected an integer"},
        {Page(R"({"class":"TDrawText","Left":2147483648})"), "pages[0].DrawCommands[0].Left: integer out of range"},
        {Page(R"({"class":"TDrawLine","Weight":"x"})"), "pages[0].DrawCommands[0].Weight: expected a number"},
        {Page(R"({"class":"TDrawLine","Weight":1e300})"), "pages[0].DrawCommands[0].Weight: number out of range"},
        {Page(R"({"class":"TDrawText","Border":{"Weight":-1e39}})"), "pages[0].DrawCommands[0].Border.Weight: number out of range"},
        {Page(R"({"class":"TDrawText","Color":"#12345"})"), "pages[0].DrawCommands[0].Color: expected a colour"},
        {Page(R"({"class":"TDrawText","Border":{"BorderPositions":["bpMiddle"]}})"),
         "pages[0].DrawCommands[0].Border.BorderPositions[0]: unknown name \"bpMiddle\""},
        {Page(R"({"class":"TDrawText","TabStopPositions":["1.5"]})"),
         "pages[0].DrawCommands[0].TabStopPositions[0]: expected a decimal number of microns"},
        {Page(R"({"class":"TDrawText","WrappedText":["a",2]})"), "pages[0].DrawCommands[0].WrappedText[1]: expected a string"},
        {Page(R"({"class":"TDrawShape","ShapeType":"stStar"})"), "pages[0].DrawCommands[0].ShapeType: unknown name \"stStar\""},
        {Page(R"({"class":"TDrawShape","Pen":{"Colour":1}})"), "pages[0].DrawCommands[0].Pen.Colour: unknown key for a pen"},
        {Page(R"({"class":"TDrawTableGridCell","Selected":"yes"})"), "pages[0].DrawCommands[0].Selected: expected true or false"},
        {Page(R"({"class":"TDrawImage","Picture":{}})"), "pages[0].DrawCommands[0].Picture: a picture needs File or Data"},
        {Page(R"({"class":"TDrawImage","Picture":{"Data":"@@"}})"), "pages[0].DrawCommands[0].Picture.Data: not valid base64 data"},
        {Page(R"({"class":"TDrawImage","Picture":{"Data":"aGVsbG8="}})"),
         "pages[0].DrawCommands[0].Picture: not a BMP, PNG, JPEG, GIF or EMF picture"},
        {Page(R"({"class":"TDrawImage","Picture":{"File":"missing.png"}})"),
         "pages[0].DrawCommands[0].Picture.File: no such picture file"},
        {Page(R"({"class":"TDrawImage","Picture":{"Data":")" + png + R"(","File":"a"}})"),
         "pages[0].DrawCommands[0].Picture.File: a picture takes either File or Data, not both"},
        {Page(R"({"class":"TDrawBarCode"})"), "pages[0].DrawCommands[0]: TDrawBarCode needs a MetaFile or a Bitmap"},
        {Page(R"({"class":"TDrawBarCode","MetaFile":{"Data":")" + png + R"("}})"),
         "pages[0].DrawCommands[0].MetaFile: expected an EMF picture, found PNG"},
        {Page(R"({"class":"TDrawBorder","Bitmap":{"Data":")" + png + R"("},"ExportRTFAsBitmap":true})"),
         "pages[0].DrawCommands[0].ExportRTFAsBitmap: unknown key for TDrawBorder"},
        {Page(R"({"class":"TOutlineDrawCommand","Text":""})"),
         "pages[0].DrawCommands[0].Text: unknown key for TOutlineDrawCommand"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.json);
        // The expected text may stand anywhere in the message, so the cases can leave out the file
        // name in front and the rest of a long list behind.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

TEST(PageFile, AnUnreadableFileIsAnErrorNamingIt) {
    try {
        TPageFile::LoadFromFile("/nonexistent/pages.json");
        // Reached when nothing was thrown; without it a load that succeeds would pass the test.
        FAIL();
    } catch (const EPageFileError& e) {
        // The path has to be in the message, since the caller may have no other hint of which file
        // was meant.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/pages.json"), std::string::npos);
    }
}

// A folder exists and so is not a missing file; it gets a message of its own, which the check
// looks for right after the path.
TEST(PageFile, AFolderIsNotAPageFile) {
    testing_support::TTempDir dir;
    try {
        TPageFile::LoadFromFile(dir.Path());
        FAIL();
    } catch (const EPageFileError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.Path() + ": is a folder"), std::string::npos) << e.what();
    }
}
