// Links of texts and images: which annotation a link becomes, the links that
// are not written and why, and the annotation objects as a job writes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFEncrypt.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/TPDFActionNav.h"
#include "pdf/graphics/TPDFActionPDFFile.h"
#include "pdf/graphics/TPDFActionURL.h"
#include "pdf/graphics/TPDFActionUtils.h"
#include "platform/Stream.h"
#include "support/ImageFixtures.h"
#include "support/ImageJob.h"
#include "support/PdfInspect.h"
#include "support/TestSupport.h"

using namespace pdf;
using testing_support::Mm;
using testing_support::TPdfInspect;

namespace {

// Positions and sizes are in microns: the left of 10000 is 10 mm, which the annotation objects
// below show as 28.34647 points. The box is 6000 high, so links on one page need tops at least
// that far apart; the tests step by 10000.
std::unique_ptr<TDrawText> LinkText(const std::string& link, std::int32_t top = 20000) {
    auto text = std::make_unique<TDrawText>();
    text->Left = 10000;
    text->Top = top;
    text->Width = 60000;
    text->Height = 6000;
    text->Text = "ver";
    text->Hyperlink = link;
    return text;
}

// The kind decides which class the created action is cast to: Page to TPDFActionNav, File to
// TPDFActionPDFFile, Web to TPDFActionURL.
enum class TKind { Page, File, Web };

// Target is text for the three kinds alike, so a page number is turned into text before it is
// compared.
struct TKindCase {
    const char* Link;
    TKind Kind;
    std::string Target;  // page number, file path or URI as stored
};

TEST(LinkAction, TheLinkTextChoosesTheKind) {
    const TKindCase cases[] = {
        {"12", TKind::Page, "12"},
        {" 7 ", TKind::Page, "7"},  // a padded database column
        {"+3", TKind::Page, "3"},
        {"file://C:\\Relatorios\\nota 12.pdf", TKind::File, "C:\\Relatorios\\nota 12.pdf"},
        {"FiLe://\\\\servidor\\docs\\Pedido.PDF", TKind::File, "\\\\servidor\\docs\\Pedido.PDF"},
        {"FILE:///home/loja/planilha.ods", TKind::File, "/home/loja/planilha.ods"},
        // A hyphen and no scheme: "http://" in front; without a hyphen the link stays as it is.
        {"www.loja-exemplo.com.br/ofertas", TKind::Web, "http://www.loja-exemplo.com.br/ofertas"},
        {"www.exemplo.com.br/ofertas", TKind::Web, "www.exemplo.com.br/ofertas"},
        {"https://loja-x.com/a-b", TKind::Web, "https://loja-x.com/a-b"},
        {"HTTP://LOJA-X.COM", TKind::Web, "HTTP://LOJA-X.COM"},
        {"mailto:ana-maria@exemplo.com", TKind::Web, "mailto:ana-maria@exemplo.com"},
        {"ftp://arquivos-loja.com/x", TKind::Web, "ftp://arquivos-loja.com/x"},
        {"tel:+55-11-5555-0000", TKind::Web, "tel:+55-11-5555-0000"},
        {"localhost:8080/pedidos", TKind::Web, "localhost:8080/pedidos"},  // a port, not a scheme
        {"1a", TKind::Web, "1a"},
        // A URI is 7-bit ASCII: the rest percent-encoded as UTF-8, escapes kept.
        {"http://exemplo.com/Relatório de preços?q=\"a\"", TKind::Web,
         "http://exemplo.com/Relat%C3%B3rio%20de%20pre%C3%A7os?q=%22a%22"},
        {"http://exemplo.com/a%20b/100%", TKind::Web, "http://exemplo.com/a%20b/100%25"},
    };
    for (const TKindCase& c : cases) {
        SCOPED_TRACE(c.Link);
        // A fresh xref per row ties the notes and the form flag checked at the end to this link
        // alone.
        TPDFXref xref;
        auto text = LinkText(c.Link);
        std::unique_ptr<TPDFAction> action = TPDFActionUtils::CreateActionForDrawCommand(*text, xref, false);
        // A null result ends the whole test here, so the rows after it are not tried.
        ASSERT_NE(action, nullptr);
        switch (c.Kind) {
            case TKind::Page: {
                // The cast gives null for another class, so a link sorted into the wrong kind
                // stops at the next line, before PageNo is read.
                auto* nav = dynamic_cast<TPDFActionNav*>(action.get());
                ASSERT_NE(nav, nullptr);
                // PageNo is a number, so blanks and a plus sign are gone: " 7 " compares as "7".
                EXPECT_EQ(std::to_string(nav->PageNo), c.Target);
                break;
            }
            case TKind::File: {
                auto* file = dynamic_cast<TPDFActionPDFFile*>(action.get());
                ASSERT_NE(file, nullptr);
                EXPECT_EQ(file->FilePath, c.Target);
                break;
            }
            case TKind::Web: {
                auto* url = dynamic_cast<TPDFActionURL*>(action.get());
                ASSERT_NE(url, nullptr);
                // The URI is stored already escaped. In "a%20b/100%" the %20 stays, while the last
                // percent sign, with no hex digits after it, becomes %25.
                EXPECT_EQ(url->HyperLink, c.Target);
                break;
            }
        }
        // Making an action must not turn the file into a form, and an accepted link leaves no
        // note.
        EXPECT_FALSE(xref.FormPDF());
        EXPECT_TRUE(xref.JobNotes().empty());
    }
}

// An image holds its link in HyperLink, a text in Hyperlink; both are passed to
// CreateActionForDrawCommand and give the same action classes.
TEST(LinkAction, ImagesLinkLikeTexts) {
    TPDFXref xref;
    TDrawImage image;
    image.HyperLink = "5";
    auto action = TPDFActionUtils::CreateActionForDrawCommand(image, xref, false);
    ASSERT_NE(dynamic_cast<TPDFActionNav*>(action.get()), nullptr);
    // The line above has proved the class, so a static_cast is enough here.
    EXPECT_EQ(static_cast<TPDFActionNav&>(*action).PageNo, 5);
    // Three blanks trim to nothing and give null without a note, unlike the refused links of the
    // next test, which give null and one note.
    image.HyperLink = "   ";
    EXPECT_EQ(TPDFActionUtils::CreateActionForDrawCommand(image, xref, false), nullptr);
    EXPECT_TRUE(xref.JobNotes().empty()) << "a blank link is no link";
}

// PDFA goes to the factory as its third argument. Reason is searched for inside the note, so the
// words around it can change without breaking a row.
struct TRefusedCase {
    const char* Link;
    bool PDFA;
    const char* Reason;  // part of the note
};

TEST(LinkAction, LinksThatCannotBeWrittenSafelyAreLeftOutWithANote) {
    const TRefusedCase cases[] = {
        // Nothing that runs code or opens local files as a web address.
        {"javascript:app.alert(1)", false, "not \"javascript:\""},
        {"JavaScript:void(0)", false, "not \"javascript:\""},
        {"vbscript:msgbox", false, "not \"vbscript:\""},
        {"data:text/html,<b>x</b>", false, "not \"data:\""},
        {"file:/C:/Windows/notepad.exe", false, "not \"file:\""},
        {"C:\\Relatorios\\nota.pdf", false, "not \"c:\""},
        {"http://exemplo.com/a\tb", false, "control character"},
        // Pages that cannot exist.
        {"0", false, "no page 0"},
        {"-3", false, "no page -3"},
        // Launch actions open documents only, by names a file system can hold.
        {"file://C:\\Windows\\System32\\calc.exe", false, "documents only"},
        {"file://C:\\scripts\\limpar.bat", false, "documents only"},
        {"file://C:\\docs\\sem extensao", false, "documents only"},
        {"file://", false, "names no file"},
        {"file://C:\\docs\\nota?.pdf", false, "cannot hold \"?\""},
        {"file://C:\\docs\\a.pdf|calc.exe", false, "cannot hold \"|\""},
        {"file://C:\\docs\\a:b.pdf", false, "cannot hold \":\""},
        {"file://http://exemplo.com/a.pdf", false, "cannot hold \":\""},
        {"file://C:\\docs\\\x01.pdf", false, "control character"},
        {"file://C:\\docs\\Отчёт.pdf", false, "code page 1252 cannot write"},
        // PDF/A allows no launch actions: only PDF files, through a go-to action.
        {"file://C:\\docs\\planilha.xlsx", true, "no other files than PDF files"},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.Link);
        // Notes collect in the xref, so a shared one would break the count of exactly one note
        // below.
        TPDFXref xref;
        auto text = LinkText(c.Link);
        EXPECT_EQ(TPDFActionUtils::CreateActionForDrawCommand(*text, xref, c.PDFA), nullptr);
        // This has to stop the test on a wrong count, because the next line reads the first note.
        ASSERT_EQ(xref.JobNotes().size(), 1u);
        const std::string& note = xref.JobNotes()[0];
        // The note quotes the link as TrimLink returns it, so the expected text goes through the
        // same function.
        EXPECT_NE(note.find("\"" + TPDFActionUtils::TrimLink(c.Link) + "\" is not written"), std::string::npos) << note;
        EXPECT_NE(note.find(c.Reason), std::string::npos) << note;
    }
    // The same document links are fine in a file that is not PDF/A.
    TPDFXref xref;
    // This is the link of the table's last row with the PDF/A flag off: the flag alone makes the
    // difference.
    EXPECT_NE(TPDFActionUtils::CreateActionForDrawCommand(*LinkText("file://C:\\docs\\planilha.xlsx"), xref, false),
              nullptr);
    // The ending is compared without regard to case, so .PDF passes as a PDF file under PDF/A.
    EXPECT_NE(TPDFActionUtils::CreateActionForDrawCommand(*LinkText("file://C:\\docs\\Nota.PDF"), xref, true), nullptr);
}

// The annotation numbers a page object lists, in its order.
std::vector<int> AnnotsOf(const TPdfInspect& pdf, int pageObject) {
    // A page without an /Annots entry gives an empty list, which the callers' size checks then
    // catch.
    std::vector<int> numbers;
    bool inside = false;
    for (const std::string& line : pdf.ObjectLines(pageObject)) {
        // This relies on the writer's layout: the opening, the references and the closing bracket
        // stand on lines of their own. A "]" before the opening is ignored, and std::stoi stops at
        // the first blank, so "12 0 R" gives 12.
        if (line == "/Annots [") inside = true;
        else if (line == "]" && inside) break;
        else if (inside) numbers.push_back(std::stoi(line));
    }
    return numbers;
}

// Pages come back in the order of their object numbers, which the tests below take as page order.
std::vector<int> PageObjects(const TPdfInspect& pdf) {
    std::vector<int> pages;
    for (int n = 1; n <= pdf.ObjectCount(); ++n) {
        const auto lines = pdf.ObjectLines(n);
        if (lines.size() > 1 && lines[1] == "<< /Type /Page") pages.push_back(n);
    }
    return pages;
}

// Puts the object header in front of the expected lines: number 7 with "null" and "endobj" gives
// "7 0 obj", "null", "endobj".
std::vector<std::string> Lines(int number, std::vector<std::string> rest) {
    rest.insert(rest.begin(), std::to_string(number) + " 0 obj");
    return rest;
}

TEST(LinkAction, AnnotationObjectsOfEachKind) {
    testing_support::TTempDir dir;
    testing_support::TImageJob job;
    job.AddPage();
    // The target page is added after this link, yet the written destination must name that page's
    // object.
    job.Add(LinkText("2", 20000));
    job.Add(LinkText("www.loja-exemplo.com.br/ofertas", 30000));
    job.Add(LinkText("file://C:\\Relatorios\\nota 12.pdf", 40000));
    // The four numbers are left, top, width and height in millimetres; the rectangle checked below
    // runs from 283.46 points (100 mm) to 396.85 (140 mm).
    auto image = testing_support::MakeImage(testing_support::PngOf(testing_support::Filled(4, 4, 0x2020C0)), 100, 20,
                                            40, 30);
    image->HyperLink = "https://exemplo.com/catálogo";
    job.Add(std::move(image));
    job.AddPage();
    job.Add(LinkText("1", 20000));
    job.Add(LinkText("12", 30000));  // the file has two pages
    const std::string file = dir.File("links.pdf");
    job.Print(file);
    EXPECT_PDF_VALID(file);

    const TPdfInspect pdf = TPdfInspect::FromFile(file);
    const std::vector<int> pages = PageObjects(pdf);
    ASSERT_EQ(pages.size(), 2u);
    // The lists follow the order in which the links were added, so first[3] is the picture.
    const std::vector<int> first = AnnotsOf(pdf, pages[0]), second = AnnotsOf(pdf, pages[1]);
    ASSERT_EQ(first.size(), 4u);
    // The link to page 12 is still counted: the page keeps its reference, and the object behind it
    // is null.
    ASSERT_EQ(second.size(), 2u);

    // PDF measures from the bottom of the page. The top edge lies 20 mm (56.69 points) below the
    // page height of about 841.89, giving 785.197; the bottom edge is 6 mm (17.01 points) lower,
    // at 768.189. The destination names the page by its object, not by its number.
    EXPECT_EQ(pdf.ObjectLines(first[0]),
              Lines(first[0], {"<< /Type /Annot", "/Rect[28.34647 768.18939 198.4253 785.19727]", "/Subtype /Link",
                               "/Border [0 0 0]", "/Dest [" + std::to_string(pages[1]) + " 0 R /Fit]", ">>",
                               "endobj"}));
    EXPECT_EQ(pdf.ObjectLines(first[1]),
              Lines(first[1], {"<< /Type /Annot", "/Rect[28.34647 739.84292 198.4253 756.8508]", "/Subtype /Link",
                               "/Border [0 0 0]", "/A << /Type /Action", "/S /URI",
                               "/URI <" + TPDFUtils::StrToHex("http://www.loja-exemplo.com.br/ofertas") + ">", ">>",
                               ">>", "endobj"}));
    EXPECT_EQ(pdf.ObjectLines(first[2]),
              Lines(first[2], {"<< /Type /Annot", "/Rect[28.34647 711.49645 198.4253 728.50433]", "/Subtype /Link",
                               "/Border [0 0 0]", "/A << /Type /Action", "/S /Launch",
                               "/F <" + TPDFUtils::StrToHex("C:\\Relatorios\\nota 12.pdf") + ">", "/NewWindow true",
                               ">>", ">>", "endobj"}));
    EXPECT_EQ(pdf.ObjectLines(first[3])[2], "/Rect[283.46472 700.15786 396.85061 785.19727]");
    // Index 7 follows from the layout above: header, type, rectangle, subtype, border, /A, /S and
    // then /URI.
    EXPECT_EQ(pdf.ObjectLines(first[3])[7], "/URI <" + TPDFUtils::StrToHex("https://exemplo.com/cat%C3%A1logo") + ">");
    EXPECT_EQ(pdf.ObjectLines(second[0])[5], "/Dest [" + std::to_string(pages[0]) + " 0 R /Fit]");
    // No page 12: no destination naming object 0, no link at all.
    EXPECT_EQ(pdf.ObjectLines(second[1]), Lines(second[1], {"null", "endobj"}));
    EXPECT_EQ(pdf.Bytes().find("/Dest [0 0 R"), std::string::npos);
    // Links make no form.
    EXPECT_EQ(pdf.Bytes().find("/AcroForm"), std::string::npos);
}

// PDF/A requires the print flag on annotations and forbids launch actions, so both the annotation
// and the action of a file link differ from the plain file's.
TEST(LinkAction, PdfaLinksArePrintedAndOpenPdfFilesWithAGoToAction) {
    testing_support::TTempDir dir;
    testing_support::TImageJob job;
    job.Settings.SetPDFA(true);
    job.Add(LinkText("1", 20000));
    job.Add(LinkText("file://C:\\Relatorios\\nota 12.pdf", 30000));
    job.Add(LinkText("https://exemplo.com", 40000));
    const std::string file = dir.File("pdfa.pdf");
    job.Print(file);
    EXPECT_PDF_VALID(file);
    EXPECT_PDFA_VALID(std::vector<std::string>{file});

    const TPdfInspect pdf = TPdfInspect::FromFile(file);
    const std::vector<int> annots = AnnotsOf(pdf, PageObjects(pdf).at(0));
    ASSERT_EQ(annots.size(), 3u);
    for (int number : annots) {
        const auto lines = pdf.ObjectLines(number);
        ASSERT_GE(lines.size(), 6u);
        // Here /F is the annotation's flags, and 4 is the Print bit. Inside an action the same key
        // holds the file name.
        EXPECT_EQ(lines[5], "/F 4") << "object " << number;
    }
    const auto file_link = pdf.ObjectLines(annots[1]);
    // The first six lines end with the flags, so the comparison starts at /A. In a destination in
    // another file the page is an index from 0, so [0 /Fit] opens the first page.
    EXPECT_EQ(std::vector<std::string>(file_link.begin() + 6, file_link.end()),
              (std::vector<std::string>{"/A << /Type /Action", "/S /GoToR",
                                        "/F <" + TPDFUtils::StrToHex("C:\\Relatorios\\nota 12.pdf") + ">",
                                        "/D [0 /Fit]", "/NewWindow true", ">>", ">>", "endobj"}));
    EXPECT_EQ(pdf.Bytes().find("/Launch"), std::string::npos);
}

TEST(LinkAction, EncryptedLinkStringsAreKeyedToTheAnnotation) {
    platform::TMemoryStream out;
    TPDFXref xref;
    xref.SetOutputStream(&out);
    auto encrypt = std::make_unique<TPDFEncrypt>();
    TPDFEncryptSettings settings;
    settings.SetEnabled(true);
    // No cipher is chosen here, yet the check below decrypts with etRC4, so the test depends on
    // that being the default.
    settings.SetKeyLength(kl128Bit);
    settings.SetUserPassword("leitor");
    encrypt->SetEncryptSettings(settings);
    // The file ID goes into the key, so it is set before the object is handed to the xref.
    encrypt->SetFileID("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    xref.Add(std::move(encrypt));
    ASSERT_FALSE(xref.EncryptionKey().empty());

    auto text = LinkText("https://exemplo.com/pedido?id=7");
    TPDFAction* web = xref.Add(TPDFActionUtils::CreateActionForDrawCommand(*text, xref, false));
    // The first text is destroyed here while its action is saved later, so an action must not
    // depend on the draw command it came from.
    text = LinkText("file://C:\\Relatorios\\nota.pdf");
    TPDFAction* file = xref.Add(TPDFActionUtils::CreateActionForDrawCommand(*text, xref, false));
    for (TPDFAction* action : {web, file}) {
        // These actions were put on no page, so the height is set by hand; the rectangle it
        // affects is not checked.
        action->PageHeight = 800;
        // Both actions write to one stream, so the start position is kept to cut out this action's
        // own output.
        const std::int64_t at = out.Position();
        action->SaveAction(at);
        const std::string written = out.Data().substr(static_cast<std::size_t>(at));
        // The "<" belongs to the search: it picks the hex string and passes over an /F entry that
        // holds a number.
        const std::string entry = action == web ? "/URI <" : "/F <";
        const std::size_t start = written.find(entry);
        ASSERT_NE(start, std::string::npos) << written;
        const std::size_t from = start + entry.size();
        const std::string cipher = TPDFUtils::ConvertBytesToChars(written.substr(from, written.find('>', from) - from));
        // Rebuilds the key for a given object number from the file's key, so the same bytes can be
        // tried under two numbers.
        auto decrypt = [&](int number) {
            // RC4 is its own inverse.
            return TPDFUtils::EncryptRC4(
                TPDFUtils::HashKey(xref.EncryptionKey(), number, etRC4, kl128Bit, 0), cipher);
        };
        const std::string plain =
            action == web ? std::string("https://exemplo.com/pedido?id=7") : std::string("C:\\Relatorios\\nota.pdf");
        EXPECT_EQ(decrypt(action->ReferenceNumber()), plain);
        // The neighbouring number must fail; otherwise a key that ignored the object number would
        // pass too.
        EXPECT_NE(decrypt(action->ReferenceNumber() + 1), plain);
    }
}

}  // namespace
