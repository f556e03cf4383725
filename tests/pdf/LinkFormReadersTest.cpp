// Links and form fields through "gerador-pdf-cli print", read back by real
// readers: qpdf (--check, --json), poppler (pdfinfo, pdftoppm), pikepdf,
// pdf.js, MuPDF and Ghostscript; encrypted files after qpdf --decrypt, and
// PDF/A files with PDFBox's validator.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "pdf/core/TPDFUtilsBytes.h"
#include "platform/Stream.h"
#include "support/ImageFixtures.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"
#include "support/TextParsing.h"

using namespace testing_support;

namespace {

// Millimetres of a box, as the page file gives them in microns.
struct TBox {
    // The tables below stay in millimetres; Rect and Json convert where points or microns are
    // needed.
    double Left, Top, Width, Height;
    // The box as a PDF rectangle on an A4 page: left, bottom, right, top.
    std::vector<double> Rect() const {
        // PDF counts upwards from the bottom of the page, so the top is taken from the page
        // height. For a box at 10, 50 of 8 by 8 mm the result is about 28.35, 677.48, 51.02,
        // 700.16.
        const double top = kA4HeightPoints - MmPt(Top);
        return {MmPt(Left), top - MmPt(Height), MmPt(Left + Width), top};
    }
    // Gives the four members without braces or a trailing comma, so callers place them between
    // other members. A Left of 10 is written as 10000.
    std::string Json() const {
        return "\"Left\": " + std::to_string(Mm(Left)) + ", \"Top\": " + std::to_string(Mm(Top)) +
               ", \"Width\": " + std::to_string(Mm(Width)) + ", \"Height\": " + std::to_string(Mm(Height));
    }
};

// Link is pasted into JSON as it stands, so it must already be escaped for JSON, while Target is
// the plain text a reader returns.
struct TLink {
    int Page;
    TBox Box;
    std::string Link;    // as the page file gives it
    std::string Kind;    // pikepdf_annotations.py: dest, uri, launch, gotor
    std::string Target;  // page number or the written URI or file name
};

// Text is what the page file puts in and Value what a reader must get out. They differ: "x"
// becomes /Yes, a blank becomes /Off, and the signature's text gives no value.
struct TField {
    TBox Box;
    std::string Type;  // fftCheckInBox, ...
    std::string Text, Title;
    std::string FieldType;  // /Btn, /Tx, /Sig
    std::string Value;      // as pikepdf reads it; empty for none
    bool Transparent;
};

// These two have names because the raster checks look inside them again.
const TBox kOnBox{10, 50, 8, 8}, kOffBox{30, 50, 8, 8};

// The order matters, as readers' lists are compared by position. The file path has its backslashes
// escaped twice, for C++ and for JSON, so four in the source are one in the target.
const std::vector<TLink> kLinks = {
    {1, {10, 10, 60, 6}, "2", "dest", "2"},
    {1, {10, 20, 60, 6}, "www.loja-exemplo.com.br/ofertas", "uri", "http://www.loja-exemplo.com.br/ofertas"},
    {1, {10, 30, 60, 6}, "file://C:\\\\Relatorios\\\\nota 12.pdf", "launch", "C:\\Relatorios\\nota 12.pdf"},
    {2, {10, 10, 60, 6}, "1", "dest", "1"},
};
// The picture's link (page 1).
const TBox kPictureBox{100, 10, 40, 30};
// The accented letter becomes its two UTF-8 bytes in the URI, %C3%A1.
const std::string kPictureLink = "https://exemplo.com/catálogo", kPictureURI = "https://exemplo.com/cat%C3%A1logo";

// The readers must list the fields in this order. The four have different titles, which tell them
// apart in the listings and in failure messages.
const std::vector<TField> kFields = {
    {kOnBox, "fftCheckInBox", "x", "Aceito", "/Btn", "/Yes", false},  // in a yellow box
    {kOffBox, "fftXInBox", " ", "Recusado", "/Btn", "/Off", true},
    {{10, 70, 80, 8}, "fftText", "João da Silva", "Nome", "/Tx", "João da Silva", true},
    {{10, 90, 80, 12}, "fftSignature", "Assinatura do cliente", "Assinatura", "/Sig", "", true},
};

// Two pages with every kind of link and field, and the links that get none.
std::string PageFile(const std::string& settings, const std::string& device = "PDF") {
    // Collects the commands of each page as one comma-separated string; page numbers count from 1,
    // the array from 0.
    std::string pages[2];
    auto add = [&](int page, const std::string& command) {
        // The comma goes in front of each command but a page's first, since JSON allows none after
        // the last.
        if (!pages[page - 1].empty()) pages[page - 1] += ",\n";
        pages[page - 1] += command;
    };
    for (const TLink& l : kLinks)
        add(l.Page, "{\"class\": \"TDrawText\", " + l.Box.Json() + ", \"Text\": \"ver\", \"Hyperlink\": \"" + l.Link +
                        "\"}");
    // The picture comes after the page's text links and before its fields. The listings below rely
    // on that: it is the fourth link, and the fields start after it.
    add(1, "{\"class\": \"TDrawImage\", " + kPictureBox.Json() +
               ", \"Stretch\": true, \"ImageName\": \"Logo\", \"Picture\": {\"File\": \"logo.png\"}, \"HyperLink\": \"" +
               kPictureLink + "\"}");
    // The four fields get the same yellow, but a transparent one does not paint it, so the fill is
    // expected in the ticked box alone.
    for (const TField& f : kFields)
        add(1, "{\"class\": \"TDrawText\", " + f.Box.Json() + ", \"Text\": \"" + f.Text +
                   "\", \"FormField\": true, \"FormFieldType\": \"" + f.Type + "\", \"FormFieldTitle\": \"" + f.Title +
                   "\", \"Transparent\": " + (f.Transparent ? "true" : "false") +
                   ", \"Color\": \"#FFFF00\"}");
    // No page 12, and no script: no annotation for either.
    add(2, "{\"class\": \"TDrawText\", " + TBox{10, 20, 60, 6}.Json() + ", \"Text\": \"x\", \"Hyperlink\": \"12\"}");
    add(2, "{\"class\": \"TDrawText\", " + TBox{10, 30, 60, 6}.Json() +
               ", \"Text\": \"x\", \"Hyperlink\": \"javascript:app.alert(1)\"}");
    // The settings are pasted between braces, so callers pass bare members such as "Title":
    // "Pedido", without braces of their own.
    return "{\"device\": \"" + device + "\", \"PDFSettings\": {" + settings + "},\n\"pages\": [{\"DrawCommands\": [\n" +
           pages[0] + "]},\n{\"DrawCommands\": [\n" + pages[1] + "]}]}";
}

// Each test gets its own directory and runs the real command line program, so what is checked is
// the finished file and the program's messages.
class LinkFormReaders : public ::testing::Test {
protected:
    // Prints the page file; the PDF's name.
    std::string Print(const std::string& name, const std::string& settings, const std::string& device = "PDF") {
        // The name serves for both the page file and the PDF, so a test that prints several files
        // needs a different name for each.
        const std::string pages = FDir.File(name + ".json"), out = FDir.File(name + ".pdf");
        // The unnamed stream is closed at the end of this statement, so the page file is complete
        // before the program reads it.
        std::ofstream(pages) << PageFile(settings, device);
        // The page file names the picture without a directory, and it is written beside that file.
        platform::WriteFileBytes(FDir.File("logo.png"), PngOf(Filled(6, 4, 0x2060C0)));
        auto print = RunCommand({CliPath(), "print", pages, "-o", out});
        // An ASSERT cannot be used in a function that returns a value, so a failed print is
        // reported and the test goes on.
        EXPECT_EQ(print.ExitCode, 0) << print.Output;
        // Holds the messages of the latest print; a test must look at them before it prints again.
        FPrintOutput = print.Output;
        return out;
    }

    static void ExpectRect(const TJsonValue& rect, const TBox& box, const std::string& what) {
        const std::vector<double> expected = box.Rect();
        // This ends the helper, not the test that called it, and keeps the loop from reading past
        // a short array.
        ASSERT_EQ(rect.Size(), 4u) << what;
        // The tolerance of 0.002 points covers the rounding of the numbers written to the file.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i].Number(), expected[static_cast<std::size_t>(i)], 0.002) << what;
    }

    // pikepdf's listing against the tables; launch names the kind of a file link.
    static void ExpectPikepdfListing(const TJsonValue& list, const std::string& fileLinkKind) {
        ASSERT_TRUE(list["form"].Bool());
        // A wrong count stops the comparison, since the entries are matched by position.
        ASSERT_EQ(list["fields"].Size(), kFields.size()) << list.Dump();
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const TField& f = kFields[i];
            const TJsonValue field = list["fields"][static_cast<int>(i)];
            SCOPED_TRACE(f.Title);
            EXPECT_EQ(field["name"].String(), f.Title);
            EXPECT_EQ(field["type"].String(), f.FieldType);
            // An empty Value in the table means the reader must find none at all, not an empty
            // string.
            if (f.Value.empty())
                EXPECT_TRUE(field["value"].IsNull());
            else
                EXPECT_EQ(field["value"].String(), f.Value);
            EXPECT_EQ(field["page"].Int(), 1);
            // A check box stores its value and, apart from it, the state that picks its drawing.
            // If the two differed, the box would show something other than its value.
            if (f.FieldType == "/Btn") {
                EXPECT_EQ(field["state"].String(), f.Value);
            }
        }
        // In page order; on page 1 the texts' links, then the picture's.
        std::vector<TLink> links = kLinks;
        // The picture goes in at index 3, behind the three links of page 1 and before the one of
        // page 2. Another link for page 1 in the table would move this position.
        links.insert(links.begin() + 3, TLink{1, kPictureBox, kPictureLink, "uri", kPictureURI});
        ASSERT_EQ(list["links"].Size(), links.size()) << list.Dump();
        for (std::size_t i = 0; i < links.size(); ++i) {
            const TLink& l = links[i];
            const TJsonValue link = list["links"][static_cast<int>(i)];
            SCOPED_TRACE(l.Link);
            EXPECT_EQ(link["page"].Int(), l.Page);
            // The table says launch for the file link; under PDF/A the caller passes "gotor", and
            // the other kinds stay as they are.
            const std::string kind = l.Kind == "launch" ? fileLinkKind : l.Kind;
            EXPECT_EQ(link["kind"].String(), kind);
            // A page link's target is a number in the listing, the others are strings.
            if (kind == "dest")
                EXPECT_EQ(std::to_string(link["target"].Int()), l.Target);
            else
                EXPECT_EQ(link["target"].String(), l.Target);
            ExpectRect(link["rect"], l.Box, l.Link);
        }
        // The script link leaves nothing in the page's list, whereas the link to page 12 leaves
        // one reference to a null object.
        EXPECT_EQ(list["nulls"].Int(), 1) << "the link to page 12";
    }

    TTempDir FDir;
    std::string FPrintOutput;
};

// Dark pixels inside the box, 2 points in from its edges (past the frame).
int DarkPixelsInside(const TRaster& raster, const TBox& box) {
    int dark = 0;
    // Takes a sample every half point, about one pixel at 150 dpi. An 8 mm box is 22.68 points
    // wide, so 18.68 remain between the margins and 38 by 38 points are looked at. Both axes count
    // from the top left here, so nothing is turned over as in Rect.
    for (double x = MmPt(box.Left) + 2; x < MmPt(box.Left + box.Width) - 2; x += 0.5)
        for (double y = MmPt(box.Top) + 2; y < MmPt(box.Top + box.Height) - 2; y += 0.5) {
            int r, g, b;
            raster.At(x, y, r, g, b);
            // Dark means the three channels add up to less than 288. Full yellow adds up to 510,
            // so the fill of the ticked box is not counted as its mark.
            if (r + g + b < 3 * 96) ++dark;
        }
    return dark;
}

TEST_F(LinkFormReaders, EveryReaderFindsTheLinksAndFields) {
    const std::string file = Print("all", "\"Title\": \"Pedido\"");
    EXPECT_PDF_VALID(file);
    EXPECT_PDF_DRAWS_CLEANLY(file);
    // The links left out are named, the job still succeeds.
    EXPECT_NE(FPrintOutput.find("gerador-pdf-cli print: warning: page 2: the link to page 12 is not written: the file "
                                "has no page 12\n"),
              std::string::npos)
        << FPrintOutput;
    EXPECT_NE(FPrintOutput.find("gerador-pdf-cli print: warning: page 2: the link \"javascript:app.alert(1)\" is not "
                                "written: links open web addresses (http, https, ftp, mailto, tel), not \"javascript:\"\n"),
              std::string::npos)
        << FPrintOutput;

    auto info = RunCommand({"pdfinfo", file});
    EXPECT_NE(info.Output.find("Form:            AcroForm"), std::string::npos) << info.Output;
    EXPECT_EQ(PopplerComplaints(info.Output), "");

    // In a plain PDF the file link stays a launch action.
    ExpectPikepdfListing(TJsonValue::Parse(PikepdfAnnotations(file)), "launch");

    // qpdf's view of the form.
    auto json = RunCommand({"qpdf", "--json", "--json-key=acroform", file});
    // Without a successful run the output is an error message, not JSON to parse.
    ASSERT_EQ(json.ExitCode, 0) << json.Output;
    const TJsonValue form = TJsonValue::Parse(json.Output)["acroform"];
    ASSERT_EQ(form["fields"].Size(), kFields.size());
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const TField& f = kFields[i];
        const TJsonValue field = form["fields"][static_cast<int>(i)];
        EXPECT_EQ(field["fullname"].String(), f.Title);
        EXPECT_EQ(field["fieldtype"].String(), f.FieldType);
        EXPECT_EQ(field["pageposfrom1"].Int(), 1);
        // qpdf puts "u:" in front of a text value and writes names such as /Yes unchanged. The
        // text is compared literally, so changing it in the table means changing it here too.
        if (f.Value.empty())
            EXPECT_TRUE(field["value"].IsNull()) << f.Title;
        else
            EXPECT_EQ(field["value"].String(), f.Value == "João da Silva" ? "u:João da Silva" : f.Value) << f.Title;
        EXPECT_EQ(field["ischeckbox"].Bool(), f.FieldType == "/Btn");
    }

    // pdf.js: the same fields and link targets.
    const TJsonValue pdfjs = TJsonValue::Parse(PdfJsAnnotations(file))["pages"];
    ASSERT_EQ(pdfjs.Size(), 2u);
    const TJsonValue first = pdfjs[0], second = pdfjs[1];
    // Eight annotations: three text links, the picture's link and four fields, which the indexes
    // below rely on.
    ASSERT_EQ(first.Size(), 4u + kFields.size()) << first.Dump();
    EXPECT_EQ(first[0]["destPage"].Int(), 2);
    EXPECT_EQ(first[0]["destFit"].String(), "Fit");
    EXPECT_EQ(first[1]["url"].String(), "http://www.loja-exemplo.com.br/ofertas");
    // A local path is no web address, so pdf.js gives it in unsafeUrl, while the web links are
    // read from url.
    EXPECT_EQ(first[2]["unsafeUrl"].String(), "C:\\Relatorios\\nota 12.pdf");
    EXPECT_TRUE(first[2]["newWindow"].Bool());
    EXPECT_EQ(first[3]["url"].String(), kPictureURI);
    ExpectRect(first[3]["rect"], kPictureBox, "picture");
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const TField& f = kFields[i];
        // The widgets follow the four links, so field i is found at 4 + i.
        const TJsonValue widget = first[static_cast<int>(4 + i)];
        SCOPED_TRACE(f.Title);
        EXPECT_EQ(widget["subtype"].String(), "Widget");
        EXPECT_EQ(widget["fieldName"].String(), f.Title);
        // pdf.js leaves the slash off names: it is added to the type here and taken off the
        // button's value below, where /Yes compares as Yes.
        EXPECT_EQ("/" + widget["fieldType"].String(), f.FieldType);
        if (f.Value.empty())
            EXPECT_TRUE(widget["fieldValue"].IsNull());
        else
            EXPECT_EQ(widget["fieldValue"].String(), f.FieldType == "/Btn" ? f.Value.substr(1) : f.Value);
        EXPECT_TRUE(widget["hasAppearance"].Bool());
        ExpectRect(widget["rect"], f.Box, f.Title);
    }
    // Page 2 had three links; the one to page 12 and the script are gone, which leaves the link to
    // page 1.
    ASSERT_EQ(second.Size(), 1u) << second.Dump();
    EXPECT_EQ(second[0]["destPage"].Int(), 1);

    // The rasterised page shows each check box's state.
    const TRaster raster = Rasterise(file, 150, FDir.Path());
    // The ticked box must show a good number of dark samples, the other one none, so a mark drawn
    // in both would fail.
    EXPECT_GT(DarkPixelsInside(raster, kOnBox), 20);
    EXPECT_EQ(DarkPixelsInside(raster, kOffBox), 0);
    int r, g, b;
    // Half a point further in than the margin used above, in the corner: past the frame and away
    // from the mark.
    raster.At(MmPt(kOnBox.Left) + 2.5, MmPt(kOnBox.Top) + 2.5, r, g, b);
    EXPECT_TRUE(r > 200 && g > 200 && b < 60) << "the field's yellow box: " << r << " " << g << " " << b;
}

TEST_F(LinkFormReaders, AnEncryptedFileReadsTheSameAfterDecryption) {
    const std::string plain = Print("plain", "");
    // The listings of the unencrypted file are the reference. They are compared as whole texts, so
    // a difference in any string, rectangle or order shows up.
    const std::string plainPikepdf = PikepdfAnnotations(plain);
    const std::string plainPdfjs = PdfJsAnnotations(plain);
    for (const char* cipher : {"etRC4", "etAES"}) {
        SCOPED_TRACE(cipher);
        const std::string name = std::string("enc-") + cipher;
        const std::string encrypted =
            Print(name, std::string("\"EncryptSettings\": {\"Enabled\": true, \"KeyLength\": \"kl128Bit\", "
                                    "\"EncryptionType\": \"") +
                            cipher + "\", \"UserPassword\": \"leitor\", \"OwnerPassword\": \"dono\"}");
        // The user password has to be enough to open the file; the owner password is a different
        // one and is not used for reading.
        auto check = RunCommand({"qpdf", "--check", "--password=leitor", encrypted});
        EXPECT_EQ(check.ExitCode, 0) << check.Output;
        EXPECT_PDF_DRAWS_CLEANLY_WITH_PASSWORD(encrypted, "leitor");
        // No string of an annotation, a field or the form in clear.
        const std::string bytes = platform::ReadFileBytes(encrypted);
        // Strings are written as hex, so searching for the readable text would prove nothing;
        // their hex form is searched for instead. "/DA(" would be a default appearance written as
        // a plain literal.
        for (const std::string& clear :
             {pdf::TPDFUtils::StrToHex("http://www.loja-exemplo.com.br/ofertas"), pdf::TPDFUtils::StrToHex("Aceito"), pdf::TPDFUtils::StrToHex("/ZapfDingbats 0 Tf"),
              std::string("/DA(")})
            EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;

        // The decrypted copy shows that the strings were encrypted as qpdf expects. The two
        // readings after it open the encrypted file itself with the password, so three paths must
        // agree with the reference.
        const std::string decrypted = FDir.File(name + "-decrypted.pdf");
        auto decrypt = RunCommand({"qpdf", "--password=leitor", "--decrypt", encrypted, decrypted});
        ASSERT_EQ(decrypt.ExitCode, 0) << decrypt.Output;
        EXPECT_EQ(PikepdfAnnotations(decrypted), plainPikepdf);
        EXPECT_EQ(PikepdfAnnotations(encrypted, "leitor"), plainPikepdf);
        EXPECT_EQ(PdfJsAnnotations(encrypted, "leitor"), plainPdfjs);
    }
}

TEST_F(LinkFormReaders, APdfaFileWithLinksAndFieldsValidates) {
    // The page content is the same in both files; the second one sets the font encoding to
    // feUnicode.
    const std::vector<std::string> files = {Print("pdfa-ansi", "", "PDFA"),
                                            Print("pdfa-unicode", "\"FontEncoding\": \"feUnicode\"", "PDFA")};
    EXPECT_PDFA_VALID(files);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_PDF_VALID(file);
        EXPECT_PDF_DRAWS_CLEANLY(file);
        const TJsonValue list = TJsonValue::Parse(PikepdfAnnotations(file));
        // A PDF/A file names no other file for launching and lets no reader redraw its fields.
        ExpectPikepdfListing(list, "gotor");
        // The entry must be missing, so readers show the appearances stored in the file; the
        // raster below checks that these are right.
        EXPECT_TRUE(list["needappearances"].IsNull());
        const TRaster raster = Rasterise(file, 150, FDir.Path());
        EXPECT_GT(DarkPixelsInside(raster, kOnBox), 20);
        EXPECT_EQ(DarkPixelsInside(raster, kOffBox), 0);
    }
}

TEST_F(LinkFormReaders, TextStringsReadBackUnderEveryCodePage) {
    // Readers decode a string without a byte-order mark as PDFDocEncoding,
    // whatever code page wrote the file; a no-break space is not a euro sign there.
    const std::string title = "Café Øresund æ — nº 5", author = "Zoë\u00A0Brandão", field = "Nome Zoë",
                      value = "Øre æ\u00A0ß";
    const std::string pages = FDir.File("strings.json");
    for (const char* encrypt : {"false", "true"})
        for (const char* codePage : {"1252", "1251", "1257"}) {
            SCOPED_TRACE(std::string(codePage) + (encrypt[0] == 't' ? " encrypted" : ""));
            // The page file is overwritten in each round, and closed at the end of the statement
            // before the program reads it. No password is set, so the readers below open the
            // encrypted files without one.
            std::ofstream(pages) << "{\"PDFSettings\": {\"Title\": \"" << title << "\", \"Author\": \"" << author
                                 << "\", \"EncryptSettings\": {\"Enabled\": " << encrypt
                                 << "}}, \"pages\": [{\"DrawCommands\": [{\"class\": \"TDrawText\", "
                                 << TBox{10, 10, 60, 8}.Json() << ", \"Text\": \"" << value
                                 << "\", \"FormField\": true, \"FormFieldType\": \"fftText\", \"FormFieldTitle\": \""
                                 << field << "\"}]}]}";
            const std::string file = FDir.File(std::string("strings-") + codePage + encrypt + ".pdf");
            // env sets the code page for this one run and leaves the test program's own
            // environment alone.
            const auto print =
                RunCommand({"env", std::string("TELLARO_ANSI_CODEPAGE=") + codePage, CliPath(), "print", pages, "-o", file});
            ASSERT_EQ(print.ExitCode, 0) << print.Output;
            EXPECT_PDF_VALID(file);
            const auto info = RunCommand({"pdfinfo", file});
            // The line break belongs to the comparison: it fails if anything follows the title.
            EXPECT_NE(info.Output.find("Title:           " + title + "\n"), std::string::npos) << info.Output;
            EXPECT_NE(info.Output.find("Author:          " + author + "\n"), std::string::npos) << info.Output;
            const TJsonValue list = TJsonValue::Parse(PikepdfAnnotations(file));
            ASSERT_EQ(list["fields"].Size(), 1u);
            EXPECT_EQ(list["fields"][0]["name"].String(), field);
            EXPECT_EQ(list["fields"][0]["value"].String(), value);
        }
}

TEST_F(LinkFormReaders, TheBorderOfAFilledFieldShowsWhereTheFieldsAppearanceIsDrawn) {
    // MuPDF draws a field as its appearance stream has it, over the page.
    const TBox text{20, 20, 80, 10}, signature{20, 50, 80, 20};
    std::string commands;
    // Both commands have the same fill, border and text, so the field type and the box are what
    // differ.
    for (const auto& [box, type] : {std::pair{text, "fftText"}, std::pair{signature, "fftSignature"}})
        commands += std::string(commands.empty() ? "" : ",") + "{\"class\": \"TDrawText\", " + box.Json() +
                    ", \"Text\": \"Maria\", \"FormField\": true, \"FormFieldType\": \"" + type +
                    "\", \"Color\": \"#FFFF00\", \"Border\": {\"Visible\": true, \"Color\": 0, \"Weight\": 1.5}}";
    for (const char* device : {"PDF", "PDFA"}) {
        SCOPED_TRACE(device);
        const std::string pages = FDir.File(std::string(device) + ".json"), file = FDir.File(std::string(device) + ".pdf");
        std::ofstream(pages) << "{\"device\": \"" << device << "\", \"pages\": [{\"DrawCommands\": [" << commands << "]}]}";
        const auto print = RunCommand({CliPath(), "print", pages, "-o", file});
        ASSERT_EQ(print.ExitCode, 0) << print.Output;
        EXPECT_PDF_VALID(file);
        const TRaster raster = RasteriseWithMuPDF(file, 150, FDir.Path());
        // The darkest pixel across each edge's middle, 2 points either side.
        auto darkest = [&](double x0, double y0, double dx, double dy) {
            // Starts at white, 765, the highest sum possible, so the first sample always replaces
            // or equals it.
            int least = 3 * 255;
            for (double d = -2; d <= 2; d += 0.25) {
                int r, g, b;
                raster.At(x0 + d * dx, y0 + d * dy, r, g, b);
                least = std::min(least, r + g + b);
            }
            return least;
        };
        for (const TBox& box : {text, signature}) {
            // Samples count from the top of the page, so bottom is the larger number here, unlike
            // in Rect.
            const double left = MmPt(box.Left), top = MmPt(box.Top), right = MmPt(box.Left + box.Width),
                         bottom = MmPt(box.Top + box.Height), midX = (left + right) / 2, midY = (top + bottom) / 2;
            EXPECT_LT(darkest(left, midY, 1, 0), 3 * 96) << "left edge";
            EXPECT_LT(darkest(right, midY, 1, 0), 3 * 96) << "right edge";
            EXPECT_LT(darkest(midX, top, 0, 1), 3 * 96) << "top edge";
            EXPECT_LT(darkest(midX, bottom, 0, 1), 3 * 96) << "bottom edge";
            int r, g, b;
            // Four points in from the right edge, beyond the two searched for the border, the fill
            // must still be visible: an appearance that covered it would fail here.
            raster.At(right - 4, midY, r, g, b);
            EXPECT_TRUE(r > 200 && g > 200 && b < 60) << "the field's yellow box: " << r << " " << g << " " << b;
        }
    }
}

}  // namespace
