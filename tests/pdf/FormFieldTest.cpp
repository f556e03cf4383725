// Form fields: the field's box in the page, check boxes with their two
// appearance streams and states, text and signature boxes, the form
// dictionary, and every string of them under encryption.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFEncrypt.h"
#include "pdf/core/TPDFForm.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/TPDFActionForm.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/PdfInspect.h"
#include "support/TestSupport.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::TPdfInspect;
using Lines = std::vector<std::string>;

namespace {

// Checks form fields at three depths: the operators a field leaves in the page's content, the
// field and form objects of a printed PDF, and the strings in those objects under encryption.
// Field() builds the commands the tests start from. FormFieldPage renders them through a page
// harness, and each rendered field also registers an action with the xref. The FormFieldFile tests
// print a job to a temporary file and read its objects back through TPdfInspect. Checks by index
// rely on the form listing its fields in the order the commands were added.
constexpr TColor kYellow = 0x00FFFF;   // 0x00BBGGRR
// The red byte is 0xC0 = 192, and 192 / 255 gives the 0.753 in the expected colour operators and
// /DA strings.
constexpr TColor kDarkRed = 0x0000C0;

// Positions are in thousandths of a millimetre: Left 20000 is 20 mm, or 56.692944 points, and the
// 8000 sides are 22.677178 points. On an A4 page 841.89 points high, the box's bottom is 841.89 -
// (60 + 8) mm = 649.134 points, the y of the expected "re" lines. Title, border and font size keep
// their defaults unless a test sets them.
std::unique_ptr<TDrawText> Field(TPDFFormFieldType type, const std::string& text, bool transparent = true) {
    auto t = std::make_unique<TDrawText>();
    t->Left = 20000;
    t->Top = 60000;
    t->Width = 8000;
    t->Height = 8000;
    t->Text = text;
    t->FormField = true;
    t->FormFieldType = type;
    t->Transparent = transparent;
    t->Color = kYellow;
    t->Font.Color = kDarkRed;
    return t;
}

// Exactly three texts leave the box unchecked: an empty one, a single space and a single U+00A8
// (the bytes C2 A8). The comparison is with the whole text, so two spaces or two of those
// characters already count as checked, and so does the word "Off".
TEST(FormField, StateOfACheckBox) {
    struct TCase {
        const char* Text;
        const char* State;
    } cases[] = {{"", "Off"}, {" ", "Off"}, {"\xC2\xA8", "Off"}, {"x", "Yes"}, {"  ", "Yes"}, {"Off", "Yes"},
                 {"\xC2\xA8\xC2\xA8", "Yes"}};
    for (const TCase& c : cases) EXPECT_EQ(TPDFActionForm::CheckBoxState(c.Text), c.State) << "\"" << c.Text << "\"";
}

// The harness gets a pointer to the measuring canvas, so FMeasure must stay declared before
// FHarness: members are destroyed in reverse order, and the canvas then outlives its user.
class FormFieldPage : public ::testing::Test {
protected:
    FormFieldPage() { FHarness.SetGraphicsCanvas(&FMeasure); }
    Lines Render(TDrawText& t) { return ContentLines(FHarness.Render(t)); }

    platform::TMeasuringCanvas FMeasure{96};
    testing_support::TPageHarness FHarness;
};

TEST_F(FormFieldPage, TheFieldsBoxIsAllThePageShowsOfIt) {
    // Outline and fill share the box's yellow, and "B" paints both. The text of the field is in
    // none of these lines.
    const Lines filled = {"1.0 1.0 0.0 RG", "0.0 w", "[] 0 d", "1.0 1.0 0.0 rg",
                          "56.692944 649.134209 22.677178 22.677178 re", "B"};
    // The in-box check boxes: a frame 2 pixels (1.5 points) wide in the font's colour.
    const Lines framed = {"0.753 0.0 0.0 RG", "1.5 w", "[] 0 d", "1.0 1.0 0.0 rg",
                          "56.692944 649.134209 22.677178 22.677178 re", "S"};
    // The framed variants differ in their last operator alone: "S" strokes the frame and leaves
    // the inside open, "B" fills it as well. The fill colour is set in both.
    Lines framedAndFilled = framed;
    framedAndFilled.back() = "B";
    struct TCase {
        TPDFFormFieldType Type;
        bool Transparent;
        Lines Content;
    } cases[] = {
        {fftText, true, {}},  // a transparent text box draws no box
        {fftText, false, filled},
        {fftSignature, true, {}},
        {fftCheck, true, {}},
        {fftX, false, filled},
        {fftCheckInBox, true, framed},
        {fftCheckInBox, false, framedAndFilled},
        {fftXInBox, true, framed},
        {fftXInBox, false, framedAndFilled},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + (c.Transparent ? " transparent" : " filled"));
        auto field = Field(c.Type, "Texto do campo", c.Transparent);
        EXPECT_EQ(Render(*field), c.Content) << "the text itself is drawn by the appearance only";
    }
    EXPECT_TRUE(FHarness.Xref().FormPDF());
    EXPECT_TRUE(FHarness.Xref().SigPDF());
    // One action for each of the nine cases, so the transparent fields that drew nothing were
    // registered too.
    EXPECT_EQ(FHarness.Xref().GetPDFActionCount(), 9);
}

TEST_F(FormFieldPage, TheBorderIsDrawnOverTheBox) {
    auto field = Field(fftText, "x", false);
    field->Border.Visible = true;
    const Lines out = Render(*field);
    ASSERT_GE(out.size(), 8u);
    EXPECT_EQ(out[5], "B");
    EXPECT_EQ(Lines(out.begin() + 6, out.begin() + 8), (Lines{"q", "/GS1 gs"}));
    EXPECT_EQ(out.back(), "Q");
}

// The numbers after a key in the object's lines ("/Yes 12 0 R" gives 12).
int RefAfter(const Lines& lines, const std::string& key) {
    for (const std::string& line : lines)
        if (line.rfind(key, 0) == 0) return std::stoi(line.substr(key.size()));
    return 0;
}

// Collects the object numbers between "/Fields[" and the next "]", one reference per line, so "12
// 0 R" yields 12. The order is kept, and fields[i] is the i-th field of the job. Searching for the
// key instead of a fixed line lets it work whether or not /SigFlags comes before the array.
std::vector<int> FieldsOf(const TPdfInspect& pdf) {
    std::vector<int> fields;
    const int form = pdf.FindObject("/Fields[");
    bool inside = false;
    for (const std::string& line : pdf.ObjectLines(form)) {
        if (line == "/Fields[") inside = true;
        else if (line == "]" && inside) break;
        else if (inside) fields.push_back(std::stoi(line));
    }
    return fields;
}

std::string Hex(const std::string& text) { return TPDFUtils::StrToHex(text); }

// Drops the first lines of an object so that the rest can be compared as a whole, which also
// catches an extra or misplaced entry. The caller must not pass more than the number of lines.
Lines Tail(const Lines& lines, std::size_t from) { return Lines(lines.begin() + static_cast<long>(from), lines.end()); }

TEST(FormFieldFile, CheckBoxesWithTheirTwoAppearances) {
    testing_support::TTempDir dir;
    testing_support::TImageJob job;
    // The empty title makes the field fall back to "CheckBox" plus its object number, which the /T
    // entry below expects; the second field keeps its given title.
    job.Add(Field(fftCheck, " ")).FormFieldTitle = "";
    job.Add(Field(fftXInBox, "x", false)).FormFieldTitle = "Aceito";
    const std::string file = dir.File("checks.pdf");
    job.Print(file);
    EXPECT_PDF_VALID(file);

    const TPdfInspect pdf = TPdfInspect::FromFile(file);
    const std::vector<int> fields = FieldsOf(pdf);
    ASSERT_EQ(fields.size(), 2u);
    const int page = pdf.FindObject("<< /Type /Page\r\n");
    // Size 0 in a default appearance asks the reader to fit the text itself, while the stored
    // appearance stream further down names a real size, 10.
    const std::string da = "/DA<" + Hex("/ZapfDingbats 0 Tf 0.753 0.0 0.0 rg") + ">";
    // A single space is "Off", with both appearance streams.
    const Lines off = pdf.ObjectLines(fields[0]);
    const int offOn = RefAfter(off, "/Yes "), offOff = RefAfter(off, "/Off ");
    // The rectangle is left, bottom, right, top with five decimals: 56.69294 + 22.67718 =
    // 79.37012. /AS and /V must name the same state, and that state must be a key under /N, or a
    // reader has no appearance to show.
    EXPECT_EQ(Tail(off, 2),
              (Lines{"/Rect[56.69294 649.13421 79.37012 671.81139]", "/Subtype /Widget",
                     "/P " + std::to_string(page) + " 0 R", "/F 4", "/AS/Off", "/V/Off", "/H/P", "/FT/Btn", da,
                     "/T<" + Hex("CheckBox" + std::to_string(fields[0])) + ">", "/MK<<", "/CA<" + Hex("4") + ">", ">>",
                     "/AP<<", "/N<<", "/Yes " + std::to_string(offOn) + " 0 R",
                     "/Off " + std::to_string(offOff) + " 0 R", ">>", ">>", ">>", "endobj"}));
    const Lines on = pdf.ObjectLines(fields[1]);
    // Indices count from the object's first line, so they are the positions of the list above plus
    // 2: /AS is its fifth entry, at 4 + 2 = 6.
    EXPECT_EQ(on[6], "/AS/Yes");
    EXPECT_EQ(on[7], "/V/Yes");
    EXPECT_EQ(on[11], "/T<" + Hex("Aceito") + ">");
    // In ZapfDingbats the code "6" is a cross and "4" a check mark, so this entry shows the
    // difference between the fftX and fftCheck kinds.
    EXPECT_EQ(on[13], "/CA<" + Hex("6") + ">");

    // The "on" stream draws the check character in ZapfDingbats, the "off" one nothing.
    const int zapf = pdf.FindObject("/BaseFont /ZapfDingbats");
    ASSERT_NE(zapf, 0);
    for (int stream : {offOn, offOff}) {
        const Lines lines = pdf.ObjectLines(stream);
        EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 8),
                  (Lines{"<< /Type /XObject", "/Subtype /Form", "/BBox[0 0 22.67718 22.67718]", "/Resources <<",
                         "/ProcSet[/PDF/Text]", "/Font <<", "/ZapfDingbats " + std::to_string(zapf) + " 0 R"}));
    }
    const std::string onData = pdf.StreamData(offOn, true), offData = pdf.StreamData(offOff, true);
    // Nine characters: "/Tx BMC" and its line end. The mark encloses the part of the appearance
    // that a reader may replace when the field changes.
    EXPECT_EQ(onData.substr(0, 9), "/Tx BMC\r\n");
    EXPECT_NE(onData.find("/ZapfDingbats 10 Tf\r\n"), std::string::npos) << onData;
    EXPECT_NE(onData.find("(4) Tj\r\n"), std::string::npos) << onData;
    EXPECT_EQ(offData.find("Tj"), std::string::npos) << offData;
    EXPECT_NE(pdf.StreamData(RefAfter(on, "/Yes "), true).find("(6) Tj"), std::string::npos);
    // The reader's own font with its own codes: no base encoding that would rename them.
    EXPECT_EQ(pdf.Object(zapf + 1).find("/BaseEncoding"), std::string::npos) << pdf.Object(zapf + 1);
    EXPECT_NE(pdf.Object(zapf).find("/Subtype /Type1"), std::string::npos);

    const int form = pdf.FindObject("/Fields[");
    // Without a signature field there is no /SigFlags line. /ZaDb is a second name for the same
    // font object, the usual short name for ZapfDingbats in forms.
    EXPECT_EQ(pdf.ObjectLines(form),
              (Lines{std::to_string(form) + " 0 obj", "<<", "/NeedAppearances true", "/Fields[",
                     std::to_string(fields[0]) + " 0 R", std::to_string(fields[1]) + " 0 R", "]",
                     "/DA(/ZapfDingbats 0 Tf 0 g)", "/DR<<", "/Font<<", "/ZapfDingbats " + std::to_string(zapf) + " 0 R",
                     "/ZaDb " + std::to_string(zapf) + " 0 R", ">>", ">>", ">>", "endobj"}));
    EXPECT_NE(pdf.Object(pdf.FindObject("/Type /Catalog")).find("/AcroForm " + std::to_string(form) + " 0 R"),
              std::string::npos);
}

TEST(FormFieldFile, TextAndSignatureBoxes) {
    testing_support::TTempDir dir;
    testing_support::TImageJob job;
    auto& text = job.Add(Field(fftText, "João da Silva"));
    // Widened from 8 mm to 80 mm, with size 12 in place of the default 10, so /DA and the stream
    // must both follow the command's font.
    text.Width = 80000;
    text.Font.Size = 12;
    job.Add(Field(fftSignature, "Assinatura do cliente")).FormFieldTitle = "Assinatura";
    // Empty text and no title; moved 20 mm down so that it does not lie on the first box.
    job.Add(Field(fftText, "")).Top = 80000;
    const std::string file = dir.File("boxes.pdf");
    job.Print(file);
    EXPECT_PDF_VALID(file);

    const TPdfInspect pdf = TPdfInspect::FromFile(file);
    const std::vector<int> fields = FieldsOf(pdf);
    ASSERT_EQ(fields.size(), 3u);
    const int arial = pdf.FindObject("/BaseFont /Arial");
    ASSERT_NE(arial, 0);
    const Lines box = pdf.ObjectLines(fields[0]);
    // A text field has a single appearance, so /N refers straight to one stream instead of to a
    // dictionary of states.
    const int appearance = RefAfter(box, "/N ");
    EXPECT_EQ(Tail(box, 5),
              (Lines{"/F 4", "/V<" + Hex("João da Silva") + ">", "/Q 0", "/FT/Tx",
                     "/DA<" + Hex("/Arial 12 Tf 0.753 0.0 0.0 rg") + ">",
                     "/T<" + Hex("TextBox" + std::to_string(fields[0])) + ">", "/MK<<", ">>", "/AP<<",
                     "/N " + std::to_string(appearance) + " 0 R", ">>", ">>", "endobj"}));
    const std::string shown = pdf.StreamData(appearance, true);
    EXPECT_NE(shown.find("/Arial 12 Tf"), std::string::npos) << shown;
    // The page text is in a single-byte encoding: the two UTF-8 bytes of "ã" become the one byte
    // E3.
    EXPECT_NE(shown.find("(Jo\xE3o da Silva) Tj"), std::string::npos) << shown;

    const Lines signature = pdf.ObjectLines(fields[1]);
    const int signed_ = RefAfter(signature, "/N ");
    // Unlike the text box, a signature field has no /V, /Q or /MK entry, since it has not been
    // signed; its text lives in the appearance stream alone.
    EXPECT_EQ(Tail(signature, 5),
              (Lines{"/F 4", "/FT/Sig", "/DA<" + Hex("/Arial 10 Tf 0.753 0.0 0.0 rg") + ">", "/T<" + Hex("Assinatura") + ">",
                     "/AP<<", "/N " + std::to_string(signed_) + " 0 R", ">>", ">>", "endobj"}));
    EXPECT_NE(pdf.StreamData(signed_, true).find("(Assinatura do cliente) Tj"), std::string::npos);
    // An empty text still writes its value, as an empty string; index 6 is the line after "/F 4".
    EXPECT_EQ(pdf.ObjectLines(fields[2])[6], "/V<>");

    const Lines form = pdf.ObjectLines(pdf.FindObject("/Fields["));
    // 3 joins the flags 1, signatures exist, and 2, the file may only be appended to. The line
    // sits between /NeedAppearances and /Fields.
    EXPECT_EQ(form[3], "/SigFlags 3");
    // The font the boxes' appearances name is a resource of the form.
    EXPECT_NE(std::find(form.begin(), form.end(), "/Arial " + std::to_string(arial) + " 0 R"), form.end());
}

// The string of an entry ("/T<...>") decrypted under an object's number.
std::string DecryptEntry(const std::string& object, const std::string& key, const std::string& documentKey,
                         int number) {
    // Including the "<" keeps "/T" from matching "/Type". For "/T<4F62>" the text from start + 3
    // up to ">" is "4F62", which is turned into bytes before decrypting. A missing entry comes
    // back as "(no /T)", so a failed comparison tells which key was absent.
    const std::size_t start = object.find(key + "<");
    if (start == std::string::npos) return "(no " + key + ")";
    const std::size_t from = start + key.size() + 1;
    const std::string cipher = TPDFUtils::ConvertBytesToChars(object.substr(from, object.find('>', from) - from));
    // RC4 is its own inverse, so encrypting the cipher again with the same key gives the clear
    // text. The key is derived from the document's key and the object's number.
    return TPDFUtils::EncryptRC4(TPDFUtils::HashKey(documentKey, number, etRC4, kl128Bit, 0), cipher);
}

TEST_F(FormFieldPage, EncryptedFieldAndFormStringsAreKeyedToTheirObjects) {
    platform::TMemoryStream out;
    TPDFXref& xref = FHarness.Xref();
    // The stream is set before anything is added, because Add writes the object at once: the form
    // further down is read from the stream right after its Add. The encryption settings and the
    // file ID must likewise be complete before the encrypt object goes in.
    xref.SetOutputStream(&out);
    auto encrypt = std::make_unique<TPDFEncrypt>();
    TPDFEncryptSettings settings;
    settings.SetEnabled(true);
    settings.SetKeyLength(kl128Bit);
    encrypt->SetEncryptSettings(settings);
    encrypt->SetFileID("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    xref.Add(std::move(encrypt));
    const std::string key = xref.EncryptionKey();
    ASSERT_FALSE(key.empty());

    auto text = Field(fftText, "Observação");
    text->FormFieldTitle = "Obs";
    auto check = Field(fftCheckInBox, "x");
    check->FormFieldTitle = "Aceito";
    FHarness.Render(*text);
    FHarness.Render(*check);
    ASSERT_EQ(xref.GetPDFActionCount(), 2);
    std::vector<std::pair<TPDFAction*, std::string>> written;
    for (int i = 0; i < 2; ++i) {
        TPDFAction* action = xref.GetPDFActionForIndex(i);
        const std::int64_t at = out.Position();
        // The position is taken just before the save and the data cut straight after it, so each
        // string holds that one action's object and nothing of the next.
        action->SaveAction(at);
        written.emplace_back(action, out.Data().substr(static_cast<std::size_t>(at)));
    }
    const auto& [textAction, textObject] = written[0];
    const auto& [checkAction, checkObject] = written[1];
    const int t = textAction->ReferenceNumber(), c = checkAction->ReferenceNumber();
    EXPECT_EQ(DecryptEntry(textObject, "/V", key, t), "Observa\xE7\xE3o");
    EXPECT_EQ(DecryptEntry(textObject, "/T", key, t), "Obs");
    EXPECT_EQ(DecryptEntry(textObject, "/DA", key, t).substr(0, 8), "/Arial 1");
    // The same bytes under the next object number must not give the text, which proves that the
    // number takes part in the key. The check above has already shown that the entry exists.
    EXPECT_NE(DecryptEntry(textObject, "/V", key, t + 1), "Observa\xE7\xE3o");
    EXPECT_EQ(DecryptEntry(checkObject, "/T", key, c), "Aceito");
    EXPECT_EQ(DecryptEntry(checkObject, "/DA", key, c), "/ZapfDingbats 0 Tf 0.753 0.0 0.0 rg");
    EXPECT_EQ(DecryptEntry(checkObject, "/CA", key, c), "4");

    auto form = std::make_unique<TPDFForm>();
    form->PDFXRef = &xref;
    TPDFForm* f = xref.Add(std::move(form));
    const std::string formObject = out.Data().substr(static_cast<std::size_t>(f->Offset()));
    EXPECT_EQ(formObject.find("/DA("), std::string::npos) << "no string in clear: " << formObject;
    EXPECT_EQ(DecryptEntry(formObject, "/DA", key, f->ReferenceNumber()), "/ZapfDingbats 0 Tf 0 g");
}

}  // namespace
