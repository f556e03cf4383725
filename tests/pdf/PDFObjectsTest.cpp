/*
 * Builds PDF objects through a TPDFXref that writes into memory, then compares the bytes with
 * literal PDF syntax. Add takes ownership of an object, gives it the next number and returns a
 * plain pointer for later calls. Information, catalog, form and similar objects are written during
 * Add, so their fields must be filled in beforehand. Page trees, content streams, pages, actions
 * and XObjects get only their number there and produce their bytes in later calls. Expected
 * reference numbers therefore follow the order of the Add calls, while offsets follow the order of
 * writing.
 */
#include <gtest/gtest.h>

#include "pdf/core/TPDFAction.h"
#include "pdf/core/TPDFCatalog.h"
#include "pdf/core/TPDFContent.h"
#include "pdf/core/TPDFEncrypt.h"
#include "pdf/core/TPDFForm.h"
#include "pdf/core/TPDFGState.h"
#include "pdf/core/TPDFInfo.h"
#include "pdf/core/TPDFMetaData.h"
#include "pdf/core/TPDFOutputIntent.h"
#include "pdf/core/TPDFPage.h"
#include "pdf/core/TPDFPageTree.h"
#include "pdf/core/TPDFProcSet.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFXObject.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/ColorProfile.h"
#include "platform/Stream.h"
#include "platform/text/AsciiCase.h"
#include "support/PdfInspect.h"

using namespace pdf;

namespace {

// An object table writing into memory, with a little header in front so
// that offsets are not zero.
class PDFObjects : public ::testing::Test {
protected:
    // The header is 10 bytes long, so the first object written starts at offset 10, the value some
    // tests pass to From. The stream has to be attached before the first Add, because that call
    // may already write.
    void SetUp() override {
        Out.Write("%PDF-1.4\r\n");
        Xref.SetOutputStream(&Out);
    }
    std::string Text() const { return Out.Data(); }
    // Runs to the end of the output, so comparing the whole result with a literal also shows that
    // nothing follows the object. An offset beyond the end makes substr throw std::out_of_range,
    // which fails the test.
    std::string From(std::int64_t offset) const { return Out.Data().substr(static_cast<std::size_t>(offset)); }

    // Declared before Xref, which is given its address, so that it is destroyed after Xref.
    platform::TMemoryStream Out;
    TPDFXref Xref;
};

// Minimal deferred objects of the kinds the table keeps lists of.
class TTestFont : public TPDFFont {
public:
    TTestFont(std::string name, TPDFFontType type) {
        // The name doubles as the resource key that pages and forms print, as in "/Helvetica 1 0
        // R".
        FFontName = FRawFontName = std::move(name);
        FFontType = type;
    }
    // A stand-in: numbered by the table, its bytes come only from SaveFont.
    void Write(platform::TStream* outputStream, int objectNumber) override {
        TPDFObject::Write(outputStream, objectNumber);
    }
    void SaveFont(std::int64_t position) override {
        // The start offset comes from the caller, because the object's place in the output is not
        // yet known when it receives its number.
        SetByteOffset(position);
        WriteLine(std::to_string(FReferenceNumber) + " 0 obj");
        WriteLine("<< /Type /Font /Subtype /Type1 /BaseFont /" + FFontName + " >>");
        WriteLine("endobj");
    }
};

// The flag passed to the constructor decides whether the form lists the action among its fields.
// Saving records an offset but writes no bytes, so in these tests an action shows up only as a
// reference inside other objects.
class TTestAction : public TPDFAction {
public:
    explicit TTestAction(bool form) : FForm(form) {}
    bool IsFormField() const override { return FForm; }
    void SaveAction(std::int64_t position) override { SetByteOffset(position); }
    void CreateAction() override {}

private:
    bool FForm;
};

// Builds the complete object in the temporary stream, including its number, so CreateXObject gives
// the right text only after the table has numbered the object. SaveXObject later brings those
// bytes to the output.
class TTestXObject : public TPDFXObject {
public:
    void CreateXObject() override { TempStream()->Write(std::to_string(FReferenceNumber) + " 0 obj\r\nnull\r\nendobj\r\n"); }
};

}  // namespace

TEST_F(PDFObjects, NumbersAreDenseInCreationOrderAndEveryXrefEntryIs20Bytes) {
    auto* info = Xref.Add(std::make_unique<TPDFInfo>());
    auto* procSet = Xref.Add(std::make_unique<TPDFProcSet>());
    auto* gstate = Xref.Add(std::make_unique<TPDFGState>());
    // The tree takes number 4 here although its bytes follow later, so numbering does not depend
    // on when an object is written.
    auto* tree = Xref.Add(std::make_unique<TPDFPageTree>());
    EXPECT_EQ(info->ReferenceNumber(), 1);
    EXPECT_EQ(procSet->ReferenceNumber(), 2);
    EXPECT_EQ(gstate->ReferenceNumber(), 3);
    EXPECT_EQ(tree->ReferenceNumber(), 4);
    EXPECT_EQ(Xref.GetPDFObjectCount(), 4);
    tree->StartPageTree();
    tree->EndPageTree();  // deferred: written after objects 1-3, offset recorded then

    std::int64_t xrefAt = Out.Position();
    Xref.WriteXref();
    std::string section = From(xrefAt);
    // Four objects give a count of 5, because entry 0 heads the list of free entries. The two
    // heading lines take 6 + 5 bytes and that entry 20, so the entries of real objects begin at
    // 31.
    EXPECT_EQ(section.substr(0, 31), "xref\r\n0 5\r\n0000000000 65535 f\r\n");
    std::string entries = section.substr(31);
    // Stops the test on a wrong size, since the loop below cuts fixed 20-byte slices: object 3,
    // for example, is read from byte 40.
    ASSERT_EQ(entries.size(), 4u * 20);
    for (int n = 1; n <= 4; ++n) {
        std::string entry = entries.substr(static_cast<std::size_t>(20 * (n - 1)), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n\r\n");
        std::int64_t offset = std::stoll(entry.substr(0, 10));
        // Follows the offset back into the output, where the object's own heading must stand. The
        // 6 added to the digits of the number is the length of " 0 obj".
        EXPECT_EQ(Text().compare(static_cast<std::size_t>(offset), std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
            << "object " << n;
    }
    EXPECT_EQ(TPDFXref::GenerateByteOffset(15), "0000000015");
}

TEST_F(PDFObjects, InformationDictionaryAndItsThreeStringEncodings) {
    auto info = std::make_unique<TPDFInfo>();
    info->SetTitle("Ab");
    info->SetAuthor("Łódź");      // above U+00FF: UTF-16BE
    info->SetSubject("Olá");      // code-page byte e1
    info->SetKeywords("");
    // The 180 is in minutes and counts as behind UTC, so it comes out as -03'00 in the date
    // string.
    info->SetCreationDate({2024, 5, 6, 14, 30, 0}, 180);
    info->SetAddDate(true);
    auto* raw = Xref.Add(std::move(info));
    // The author string is the byte order mark FEFF followed by four 16-bit units: 0141, 00F3,
    // 0064 and 017A. One character above U+00FF switches the whole string, so even the plain "d"
    // takes two bytes. Creator was never set and still gets a line with an empty string.
    EXPECT_EQ(From(raw->Offset()),
              "1 0 obj\r\n"
              "<< /Creator <>\r\n"
              "/CreationDate <" + TPDFUtils::StrToHex("D:20240506143000-03'00") + ">\r\n"
              "/Title <4162>\r\n"
              "/Author <FEFF014100F30064017A>\r\n"
              "/Producer <47657261646f72206465205044462054656c6c61726f>\r\n"
              "/Keywords <>\r\n"
              "/Subject <4f6ce1> >>\r\n"
              "endobj\r\n");

    TPDFInfo noDate;
    EXPECT_EQ(noDate.EncodeString("€"), "FEFF20AC");  // above U+00FF even though 1252 has it
    // Byte 0xA0 reads as the euro sign: a no-break space needs UTF-16BE.
    EXPECT_EQ(noDate.EncodeString("1\u00A02"), "FEFF003100A00032");
}

// Encrypted information strings carry, once decrypted, the bytes of the same
// string in a file without encryption (RC4 decrypts by encrypting again).
TEST_F(PDFObjects, EncryptedInformationStringsDecryptToThePlainEncoding) {
    TPDFInfo plain;
    TPDFInfo encrypted;
    // The length is given explicitly and makes a 5-byte key, which matches the 40-bit key length
    // used below.
    encrypted.SetEncryptionKey(std::string("\x01\x23\x45\x67\x89", 5));
    // The object is never added to a table and so has no number, which is why the key is derived
    // with zeros. Cipher and key length are not set on it either; the test expects RC4 with 40
    // bits as the defaults.
    const std::string objectKey = TPDFUtils::HashKey(encrypted.EncryptionKey(), 0, etRC4, kl40Bit, 0);
    // The texts cover UTF-16BE, a single-byte accented letter, plain ASCII and the empty string,
    // which must stay empty through encryption.
    for (const std::string text : {"Relatório — “Março” € ™", "Olá", "Ab", ""}) {
        const std::string hex = encrypted.EncodeString(text);
        // Converting to bytes and back yields the same text only if the digits were lower case
        // from the start, as that is what BytesToHex produces by default.
        EXPECT_EQ(hex, TPDFUtils::BytesToHex(TPDFUtils::ConvertBytesToChars(hex))) << "lower-case digits";
        const std::string bytes = TPDFUtils::EncryptRC4(objectKey, TPDFUtils::ConvertBytesToChars(hex));
        // Plain encoding mixes digit cases, with upper case for UTF-16BE and lower case for single
        // bytes, as in 4f6ce1. Both sides are brought to upper case so that only the byte values
        // count.
        EXPECT_EQ(TPDFUtils::BytesToHex(bytes, true), platform::UpperAscii(plain.EncodeString(text))) << text;
    }
    EXPECT_EQ(plain.EncodeString("Relatório — “Março” € ™").substr(0, 4), "FEFF");
}

// A new information object leaves the date out unless SetAddDate(true) is called.
TEST_F(PDFObjects, InformationWithoutDateHasNoCreationDateLine) {
    Xref.Add(std::make_unique<TPDFInfo>());
    EXPECT_EQ(Text().find("/CreationDate"), std::string::npos);
}

TEST_F(PDFObjects, ProcedureSetAndGraphicsState) {
    Xref.Add(std::make_unique<TPDFProcSet>());
    Xref.Add(std::make_unique<TPDFGState>());
    // Starting at 10 skips the header and covers both objects at once, which also proves that they
    // follow each other without a gap.
    EXPECT_EQ(From(10),
              "1 0 obj\r\n[/PDF /Text /ImageB /ImageC /ImageI]\r\nendobj\r\n"
              "2 0 obj\r\n<< /Type /ExtGState\r\n/SA true\r\n>>\r\nendobj\r\n");
}

TEST_F(PDFObjects, ContentStreamLengthIsPatchedInPlace) {
    // Stored zlib data of 1223 bytes is 1234 bytes long (2 + 5 + 1223 + 4).
    platform::TMemoryStream page;
    page.Write(std::string(1223, 'q'));
    auto content = std::make_unique<TPDFContent>();
    content->SetMemoryStream(&page);
    content->SetCompressionLevel(clNone);
    auto* c = Xref.Add(std::move(content));
    c->StartContentStream();
    c->EndContentStream();
    std::string text = From(c->Offset());
    // The length sits in a field of nine characters, "1234" plus five spaces, so the real value
    // can be filled in afterwards without moving the bytes behind it. The dictionary with its
    // object heading ends at byte 57, and "stream" with its line break takes 8 more, so the data
    // starts at 65.
    EXPECT_EQ(text.substr(0, 57), "1 0 obj\r\n<< /Length 1234     \r\n/Filter /FlateDecode\r\n>>\r\n");
    EXPECT_EQ(c->EndPosition() - c->StartPosition(), 1234);
    EXPECT_EQ(text.substr(65 + 1234), "\r\nendstream\r\nendobj\r\n");
    EXPECT_EQ(text.substr(57, 8), "stream\r\n");
}

TEST_F(PDFObjects, EmptyPageTreeAndPageTreeWithChildren) {
    auto* tree = Xref.Add(std::make_unique<TPDFPageTree>());
    tree->StartPageTree();
    tree->EndPageTree();
    EXPECT_EQ(From(tree->Offset()), "1 0 obj\r\n<< /Type /Pages\r\n/Kids[\r\n]\r\n/Count 0\r\n>>\r\nendobj\r\n");

    TPDFXref other;
    platform::TMemoryStream out;
    other.SetOutputStream(&out);
    auto* t = other.Add(std::make_unique<TPDFPageTree>());
    t->StartPageTree();
    t->AddPageChild(6);
    t->AddPageChild(9);
    // These three bytes move the stream on between start and end. The expected offset of 3 shows
    // that the tree's position is taken in EndPageTree, after the children are known.
    out.Write("...");
    t->EndPageTree();
    EXPECT_EQ(t->Offset(), 3);
    EXPECT_EQ(out.Data(), "...1 0 obj\r\n<< /Type /Pages\r\n/Kids[\r\n6 0 R\r\n9 0 R\r\n]\r\n/Count 2\r\n>>\r\nendobj\r\n");
}

// Images and annotations are filtered by page number, while fonts are not tied to a page. The
// references to parent, procedure set, graphics state, contents and images are made-up numbers,
// printed as given without a matching object in the table.
TEST_F(PDFObjects, PageListsItsImagesAnnotationsAndEveryFontSoFar) {
    Xref.IncPageNumber();
    Xref.IncPageNumber();  // page 2 is current
    auto addImage = [&](const char* name, int page, int ref) {
        auto image = std::make_unique<TPDFImage>();
        image->ImageName = name;
        image->ImagePage = page;
        image->ReferenceNumber = ref;
        Xref.PDFImageManager().AddImage(std::move(image));
    };
    addImage("Logo1", 1, 11);
    // The same image is registered once per page that uses it, under one reference. Page 2 must
    // therefore list Logo1 once and leave the entry for page 1 out.
    addImage("Logo1", 2, 11);
    addImage("Photo", 2, 12);
    auto* f1 = Xref.Add(std::make_unique<TTestFont>("Helvetica", pfType1));
    auto* f2 = Xref.Add(std::make_unique<TTestFont>("ArialMT", pfType0));
    // This font is registered like the other two but must be missing from the page's resources,
    // because a pfCID font is not listed there.
    auto* cid = Xref.Add(std::make_unique<TTestFont>("ArialMT-CID", pfCID));
    // Adding a font to the table only numbers it; the font manager needs its own call before a
    // page can list the font. Actions need no such second step.
    for (auto* f : {f1, f2, cid}) Xref.PDFFontManager().AddFont(f);
    auto* a1 = Xref.Add(std::make_unique<TTestAction>(false));
    a1->Actionpage = 1;
    auto* a2 = Xref.Add(std::make_unique<TTestAction>(false));
    a2->Actionpage = 2;
    auto page = std::make_unique<TPDFPage>();
    page->SetPageTreeReference(4);
    page->SetProcSetReference(2);
    page->SetGStateReference(3);
    page->SetContentReference(5);
    page->SetPageWidth(612);
    // Tests number formatting: the fraction keeps its four decimals, while the width of 612 is
    // printed without a decimal point.
    page->SetPageHeight(792.0004);
    page->SetPageNo(2);
    auto* p = Xref.Add(std::move(page));
    p->CreatePage(Xref);
    // Fonts took numbers 1 to 3 and actions 4 and 5, so the page is 6. The annotation 5 0 R is the
    // action of page 2; the one of page 1, number 4, is left out.
    EXPECT_EQ(From(p->Offset()),
              "6 0 obj\r\n<< /Type /Page\r\n/Parent 4 0 R\r\n/MediaBox [0 0 612 792.0004]\r\n/Resources <<\r\n"
              "/XObject <<\r\n/Logo1 11 0 R\r\n/Photo 12 0 R\r\n>>\r\n"
              "/Font <<\r\n/Helvetica 1 0 R\r\n/ArialMT 2 0 R\r\n>>\r\n"
              "/ProcSet 2 0 R\r\n/ExtGState << /GS1 3 0 R >>\r\n>>\r\n"
              "/Annots [\r\n5 0 R\r\n]\r\n/Contents 5 0 R\r\n>>\r\nendobj\r\n");
    EXPECT_EQ(Xref.PageRefForPageNo(2), 6);
    // A page number without a page object gives 0, which is not a number the table hands out.
    EXPECT_EQ(Xref.PageRefForPageNo(3), 0);
    EXPECT_EQ(Xref.GetPDFActionCount(), 2);
}

TEST_F(PDFObjects, CatalogWithAndWithoutPDFAAndForm) {
    auto* plain = Xref.Add(std::make_unique<TPDFCatalog>());
    (void)plain;
    auto catalog = std::make_unique<TPDFCatalog>();
    catalog->PDFA = true;
    catalog->MetadataRef = 4;
    catalog->OutputIntentRef = 5;
    catalog->FormPDF = true;
    catalog->AcroFormRef = 9;
    catalog->PageTreeRef = 7;
    auto* full = Xref.Add(std::move(catalog));
    // The first catalog has no optional entries, and its unset page tree reference is printed as 0
    // 0 R. Appending the text of the second one checks that the two are adjacent.
    EXPECT_EQ(From(10), "1 0 obj\r\n<< /Type /Catalog\r\n/Pages 0 0 R\r\n>>\r\nendobj\r\n" + From(full->Offset()));
    EXPECT_EQ(From(full->Offset()),
              "2 0 obj\r\n<< /Type /Catalog\r\n/Metadata 4 0 R\r\n/OutputIntents [5 0 R]\r\n"
              "/MarkInfo << /Marked true >>\r\n/AcroForm 9 0 R\r\n/Pages 7 0 R\r\n>>\r\nendobj\r\n");
}

TEST_F(PDFObjects, InteractiveFormListsFormFieldsAndStandardFonts) {
    auto* link = Xref.Add(std::make_unique<TTestAction>(false));
    auto* field = Xref.Add(std::make_unique<TTestAction>(true));
    (void)link;
    auto* zapf = Xref.Add(std::make_unique<TTestFont>("ZapfDingbats", pfType1));
    auto* tt = Xref.Add(std::make_unique<TTestFont>("Arial", pfTrueType));
    Xref.PDFFontManager().AddFont(zapf);
    Xref.PDFFontManager().AddFont(tt);
    Xref.SetSigPDF(true);
    auto form = std::make_unique<TPDFForm>();
    // The form collects its fields, fonts and signature flag from this table while it is being
    // written. The pointer and the registrations above must therefore be in place before Add.
    form->PDFXRef = &Xref;
    auto* f = Xref.Add(std::move(form));
    // The link, number 1, is not a form field and stays out of the field list. Of the fonts only
    // ZapfDingbats appears, under two names for the same object 3, while the TrueType font is left
    // out.
    EXPECT_EQ(From(f->Offset()),
              "5 0 obj\r\n<<\r\n/NeedAppearances true\r\n/SigFlags 3\r\n/Fields[\r\n" + std::to_string(field->ReferenceNumber()) +
                  " 0 R\r\n]\r\n/DA(/ZapfDingbats 0 Tf 0 g)\r\n/DR<<\r\n/Font<<\r\n/ZapfDingbats 3 0 R\r\n/ZaDb 3 0 R\r\n>>\r\n>>\r\n>>\r\nendobj\r\n");
}

TEST_F(PDFObjects, XMPPacketIsWellFormedAndExact) {
    TPDFSettings settings;
    settings.SetTitle("Relatório & <Vendas>");
    settings.SetAuthor("Ana");
    settings.SetCreator("Loja");
    settings.SetKeywords("k1 k2");
    settings.SetSubject("Olá");
    auto meta = std::make_unique<TPDFMetaData>();
    meta->SetPDFSettings(&settings);
    meta->SetCreationDate({2024, 5, 6, 14, 30, 0}, 180);
    // Taken before the move below, which leaves meta empty.
    std::string packet = meta->XMPPacket();
    auto* m = Xref.Add(std::move(meta));

    std::string output;
    EXPECT_TRUE(testing_support::XmlIsWellFormed(packet, &output)) << output;
    // The 22 bytes count the UTF-8 byte order mark as three, between the quotes of the begin
    // attribute.
    EXPECT_EQ(packet.substr(0, 22), "<?xpacket begin=\"\xEF\xBB\xBF\" ");
    EXPECT_NE(packet.find("\r\n<xmp:CreateDate>2024-05-06T14:30:00-03:00</xmp:CreateDate>\r\n"), std::string::npos);
    EXPECT_NE(packet.find("<rdf:li xml:lang=\"x-default\">Relatório &amp; &lt;Vendas&gt;</rdf:li>"), std::string::npos);
    EXPECT_NE(packet.find("<dc:creator><rdf:Seq><rdf:li>Ana</rdf:li></rdf:Seq></dc:creator>\r\n"), std::string::npos);
    EXPECT_NE(packet.find("\r\n" + std::string(100, ' ') + "\r\n<?xpacket end=\"w\"?>\r\n"), std::string::npos);
    int lines = 0;
    // Counts line breaks by stepping two bytes past each match, which pins the overall layout that
    // the searches above do not cover.
    for (std::size_t i = packet.find("\r\n"); i != std::string::npos; i = packet.find("\r\n", i + 2)) ++lines;
    EXPECT_EQ(lines, 45);

    // The length is a count of bytes, not characters: each accented letter in the packet adds two.
    std::string header = "1 0 obj\r\n<<\r\n/Type /Metadata\r\n/Subtype /XML\r\n/Length " + std::to_string(packet.size());
    std::string text = From(m->Offset());
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_NE(text.find(">>\r\nstream\r\n" + packet + "\r\nendstream\r\nendobj\r\n"), std::string::npos);
}

TEST_F(PDFObjects, OutputIntentAddsTheColourProfileRightAfterIt) {
    auto intent = std::make_unique<TPDFOutputIntent>();
    intent->PDFXRef = &Xref;
    // One Add yields two objects, because the intent adds the profile through its table pointer
    // while it is being written itself. The intent is finished first, so its text ends before "2 0
    // obj" begins.
    auto* i = Xref.Add(std::move(intent));
    ASSERT_EQ(Xref.GetPDFObjectCount(), 2);
    EXPECT_EQ(From(i->Offset()).substr(0, 160),
              ("1 0 obj\r\n<<\r\n/Type /OutputIntent\r\n/S /GTS_PDFA1\r\n/DestOutputProfile 2 0 R\r\n"
               "/OutputConditionIdentifier (sRGB IEC61966-2.1)\r\n>>\r\nendobj\r\n2 0 obj\r\n<<\r\n/N 3\r\n/Length " +
               std::to_string(platform::SRGBProfile().size()))
                  .substr(0, 160));
    std::string profileObject = From(Xref.GetPDFObjectForIndex(1)->Offset());
    EXPECT_NE(profileObject.find("stream\r\n" + platform::SRGBProfile() + "\r\nendstream\r\nendobj\r\n"), std::string::npos);
}

TEST_F(PDFObjects, TheEncryptionObjectShiftsEveryLaterNumberAndHandsOnItsKey) {
    // A stand-in for the security handler's dictionary: only its number and key matter here.
    class TKeyedEncrypt : public TPDFEncrypt {
    public:
        // The key values are set during Write, which Add calls, so the table can pass them on to
        // the next object. They are mere markers, and nothing is encrypted with them.
        void Write(platform::TStream* out, int n) override {
            TPDFObject::Write(out, n);
            FEncryptionKey = "k";
            FKeyLength = kl128Bit;
            FEncryptionType = etAES;
        }
    };
    auto* e = Xref.Add(std::make_unique<TKeyedEncrypt>());
    auto* info = Xref.Add(std::make_unique<TPDFProcSet>());
    EXPECT_EQ(e->ReferenceNumber(), 1);
    EXPECT_EQ(info->ReferenceNumber(), 2);
    EXPECT_EQ(info->EncryptionKey(), "k");
    EXPECT_EQ(info->KeyLength(), kl128Bit);
    EXPECT_EQ(info->EncryptionType(), etAES);
}

TEST_F(PDFObjects, XObjectsAndActionsAreListedAndClearKeepsThePageCount) {
    auto* x = Xref.Add(std::make_unique<TTestXObject>());
    Xref.Add(std::make_unique<TTestAction>(true));
    EXPECT_EQ(Xref.GetPDFXObjectCount(), 1);
    EXPECT_EQ(Xref.GetPDFActionCount(), 1);
    EXPECT_EQ(Out.Data(), "%PDF-1.4\r\n");  // deferred: nothing written during the page
    // The table does not save the XObject by itself; the caller chooses the position, here the
    // current end right behind the header.
    x->SaveXObject(Out.Position());
    EXPECT_EQ(From(x->Offset()), "1 0 obj\r\nnull\r\nendobj\r\n");
    Xref.IncPageNumber();
    // Empties the object, XObject and action lists but not the page counter, which stays at 1. The
    // table owned the objects, so pointers obtained from Add, such as x, must not be used from
    // here on.
    Xref.Clear();
    EXPECT_EQ(Xref.GetPDFObjectCount(), 0);
    EXPECT_EQ(Xref.GetPDFXObjectCount(), 0);
    EXPECT_EQ(Xref.GetPDFActionCount(), 0);
    EXPECT_EQ(Xref.PageCount(), 1);
}
