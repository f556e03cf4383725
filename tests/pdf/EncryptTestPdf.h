/*
 * Builds a complete one-page PDF in a file and returns the keys used, so that tests can compare
 * them with what a reader computes. WriteTestPdf drives it: objects go into a TPDFXref, which
 * numbers them in the order they are added, and small TPDFObject subclasses supply their bytes.
 * Some bodies are written as soon as the object is added, while the page tree, form and font get a
 * number first and their bytes later. That order matters, because strings and streams are
 * encrypted under their object's number and other objects refer to those numbers.
 */
#pragma once

// A small encrypted PDF written with the object table, TPDFEncrypt and the
// TPDFUtils helpers, laid out as the device lays out a job: the encryption
// dictionary first, information strings, one page whose content stream and
// form XObject each carry text, then the deferred objects, the
// cross-reference section and the trailer with /ID and /Encrypt.

#include <memory>
#include <string>

#include "pdf/core/TPDFEncrypt.h"
#include "pdf/core/TPDFPage.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPDFXObject.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/Stream.h"
#include "platform/text/CodePage.h"

namespace encrypt_test {

using namespace pdf;

struct TTestPdf {
    TPDFEncryptSettings Settings;  // Enabled decides whether object 1 is the encryption dictionary
    // Goes both into the key computation and into the trailer's /ID; a reader derives the key from
    // /ID, so the two must be the same bytes.
    std::string FileID = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    std::string Title = "Relatório de vendas";
    std::string PageText = "Texto da página";
    std::string FormText = "Texto do formulário";
};

// What the writer learnt from the encryption object.
struct TTestPdfKeys {
    // All three stay empty when the settings are not enabled.
    std::string DocumentKey;
    std::string OwnerKey;
    std::string UserKey;
};

namespace detail {

inline std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

// A stream object: the data compressed, then encrypted under this object's
// number, then written with its real length.
inline void WriteStreamObject(TPDFObject& object, platform::TStream& out, const std::string& dictionary,
                              const std::string& data) {
    platform::TMemoryStream stream;
    stream.Write(data);
    // Compression must come before encryption, since encrypted bytes hardly shrink and a reader
    // decrypts before it applies /Filter.
    TPDFUtils::CompressStream(stream, clDefault);
    TPDFUtils::EncryptStream(stream, object.EncryptionKey(), object.EncryptionType(), object.KeyLength(), 0,
                             object.ReferenceNumber());
    TPDFUtils::WriteLine(out, std::to_string(object.ReferenceNumber()) + " 0 obj");
    // The size is taken after encryption because AES adds an initialisation vector and padding,
    // which makes the data longer than the compressed bytes.
    TPDFUtils::WriteLine(out,
                         "<< " + dictionary + " /Filter /FlateDecode /Length " + std::to_string(stream.Size()) + " >>");
    TPDFUtils::WriteLine(out, "stream");
    out.Write(stream.Data());
    // Puts a line break between the data and endstream; it is not counted in /Length.
    TPDFUtils::WriteLine(out, "");
    TPDFUtils::WriteLine(out, "endstream");
    TPDFUtils::WriteLine(out, "endobj");
}

// Encrypts each string under this object's own number n, so the number must be known before any
// byte is written. The result is written as hex because encrypted bytes may include parentheses or
// backslashes, which would break a literal string.
class TInfo : public TPDFObject {
public:
    explicit TInfo(std::string title) : FTitle(std::move(title)) {}
    void Write(platform::TStream* out, int n) override {
        TPDFObject::Write(out, n);
        auto hex = [&](const std::string& text) {
            return TPDFUtils::BytesToHex(
                TPDFUtils::EncryptString(text, FEncryptionKey, FEncryptionType, FKeyLength, 0, n));
        };
        WriteLine(std::to_string(n) + " 0 obj");
        WriteLine("<< /Creator <" + hex("Teste") + ">");
        WriteLine("/Title <" + hex(FTitle) + ">");
        WriteLine("/Author <" + hex("") + ">");
        WriteLine("/Producer <" + hex("Gerador de PDF Tellaro") + "> >>");
        WriteLine("endobj");
    }

private:
    std::string FTitle;
};

// For bodies that hold no strings or streams. Such objects need no encryption, and the text given
// here is written as it stands, so a string placed in it would not be encrypted.
class TFixed : public TPDFObject {
public:
    explicit TFixed(std::string body) : FBody(std::move(body)) {}
    void Write(platform::TStream* out, int n) override {
        TPDFObject::Write(out, n);
        WriteLine(std::to_string(n) + " 0 obj");
        WriteLine(FBody);
        WriteLine("endobj");
    }

private:
    std::string FBody;
};

// Number reserved at job start, bytes written at job end.
class TDeferred : public TPDFObject {
public:
    // Must be called after the object was added to the table, which gives it its stream and
    // number. The offset is taken before the first line, because the cross-reference entry has to
    // point at "n 0 obj".
    void Save(const std::string& body) {
        SetByteOffset(FOutputStream->Position());
        WriteLine(std::to_string(FReferenceNumber) + " 0 obj");
        WriteLine(body);
        WriteLine("endobj");
    }
};

// Passes an empty dictionary part, so the stream carries just its filter and length.
class TContent : public TPDFObject {
public:
    explicit TContent(std::string content) : FContent(std::move(content)) {}
    void Write(platform::TStream* out, int n) override {
        TPDFObject::Write(out, n);
        WriteStreamObject(*this, *out, "", FContent);
    }

private:
    std::string FContent;
};

class THelvetica : public TPDFFont {
public:
    THelvetica() {
        // Must equal the /F1 used by TextOperators and by the form's resources.
        FFontName = "F1";
        FRawFontName = "Helvetica";
        FFontType = pfType1;
    }
    // A stand-in: numbered by the table, its bytes come only from SaveFont.
    void Write(platform::TStream* outputStream, int objectNumber) override {
        // Calls the root class directly and so skips TPDFFont's own Write.
        TPDFObject::Write(outputStream, objectNumber);
    }
    void SaveFont(std::int64_t position) override {
        SetByteOffset(position);
        WriteLine(std::to_string(FReferenceNumber) + " 0 obj");
        WriteLine("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        WriteLine("endobj");
    }
};

// Carries its own font resource, so the font's number must exist before the form is constructed.
// The stream goes to FTempStream instead of the file, and SaveXObject places it later.
class TForm : public TPDFXObject {
public:
    TForm(std::string content, int fontNumber) : FContent(std::move(content)), FFontNumber(fontNumber) {}
    void CreateXObject() override {
        WriteStreamObject(*this, *FTempStream,
                          "/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << /Font << /F1 " +
                              Ref(FFontNumber) + " >> >>",
                          FContent);
    }

private:
    std::string FContent;
    int FFontNumber;
};

}  // namespace detail

// The hex string is left unencrypted here, since strings inside a content stream are covered by
// the encryption of the whole stream.
inline std::string TextOperators(double y, const std::string& text) {
    return "BT /F1 12 Tf 72 " + TPDFUtils::ExtToStr(y) + " Td <" + TPDFUtils::StrToHex(text) + "> Tj ET\r\n";
}

inline TTestPdfKeys WriteTestPdf(const std::string& fileName, const TTestPdf& testPdf) {
    using namespace detail;
    platform::TFileStream file(fileName, platform::TFileStream::TMode::Create);
    TPDFXref xref;
    xref.SetOutputStream(&file);
    TPDFUtils::WriteLine(file, "%PDF-1.4");
    // Bytes above 127 in the second line tell transfer tools that the file is binary.
    TPDFUtils::WriteCP1252Line(file, "%\x80\x81\x82\x83");

    const bool encrypted = testPdf.Settings.Enabled();
    TPDFEncrypt* encrypt = nullptr;
    // Settings and file ID are filled in before the object is handed over, and it is added first
    // so that it becomes number 1. The table then owns it; encrypt is a plain pointer for later
    // reads and stays null without encryption.
    if (encrypted) {
        auto object = std::make_unique<TPDFEncrypt>();
        object->SetEncryptSettings(testPdf.Settings);
        object->SetFileID(testPdf.FileID);
        encrypt = xref.Add(std::move(object));
    }
    auto* info = xref.Add(std::make_unique<TInfo>(testPdf.Title));
    auto* procSet = xref.Add(std::make_unique<TFixed>("[/PDF /Text /ImageB /ImageC /ImageI]"));
    auto* gState = xref.Add(std::make_unique<TFixed>("<< /Type /ExtGState /SA true >>"));
    // Only the number is needed now, as the page's parent. The body has to wait for the page's own
    // number.
    auto* pageTree = xref.Add(std::make_unique<TDeferred>());

    // The page: its font and form are numbered after the content stream, as
    // objects first used on a page are.
    xref.IncPageNumber();
    auto* content = xref.Add(std::make_unique<TContent>(TextOperators(760, testPdf.PageText) + "/Fm1 Do\r\n"));
    auto* font = xref.Add(std::make_unique<THelvetica>());
    xref.PDFFontManager().AddFont(font);
    auto* form = xref.Add(std::make_unique<TForm>(TextOperators(700, testPdf.FormText), font->ReferenceNumber()));
    // Registers the form under Fm1, the name the content stream calls with Do, and ties it to the
    // current page through PageCount, which is why the page number is raised first.
    auto image = std::make_unique<TPDFImage>();
    image->ImageName = "Fm1";
    image->ImagePage = xref.PageCount();
    image->ReferenceNumber = form->ReferenceNumber();
    xref.PDFImageManager().AddImage(std::move(image));
    auto page = std::make_unique<TPDFPage>();
    page->SetPageTreeReference(pageTree->ReferenceNumber());
    page->SetProcSetReference(procSet->ReferenceNumber());
    page->SetGStateReference(gState->ReferenceNumber());
    page->SetContentReference(content->ReferenceNumber());
    page->SetPageWidth(595);
    page->SetPageHeight(841.89022);
    page->SetPageNo(1);
    auto* pageObject = xref.Add(std::move(page));
    // Runs after the font and the form are registered, since the table passed in is where the page
    // can find them.
    pageObject->CreatePage(xref);

    pageTree->Save("<< /Type /Pages /Kids [" + Ref(pageObject->ReferenceNumber()) + "] /Count 1 >>");
    auto* catalog =
        xref.Add(std::make_unique<TFixed>("<< /Type /Catalog /Pages " + Ref(pageTree->ReferenceNumber()) + " >>"));
    // Each position is read when its call is made, so the font's offset already lies behind the
    // form's bytes.
    form->SaveXObject(file.Position());
    font->SaveFont(file.Position());

    // Taken before the section is written, because startxref must give its first byte. By now
    // every deferred object has its offset.
    const std::int64_t xrefPos = file.Position();
    xref.WriteXref();
    const std::string id = TPDFUtils::StrToHex(testPdf.FileID);
    TPDFUtils::WriteLine(file, "trailer");
    // One more than the object count, for the free entry numbered 0.
    TPDFUtils::WriteLine(file, "<< /Size " + std::to_string(xref.GetPDFObjectCount() + 1));
    TPDFUtils::WriteLine(file, "/Info " + Ref(info->ReferenceNumber()));
    TPDFUtils::WriteLine(file, "/Root " + Ref(catalog->ReferenceNumber()));
    // Trailer strings are not encrypted, so a reader can use the ID to derive the key before it
    // decrypts anything.
    TPDFUtils::WriteLine(file, "/ID[  <" + id + "> <" + id + "> ]");
    if (encrypted) TPDFUtils::WriteLine(file, "/Encrypt " + Ref(encrypt->ReferenceNumber()));
    TPDFUtils::WriteLine(file, ">>");
    TPDFUtils::WriteLine(file, "startxref");
    TPDFUtils::WriteLine(file, std::to_string(xrefPos));
    TPDFUtils::WriteLine(file, "%%EOF");
    file.Close();

    TTestPdfKeys keys;
    // Read while xref is still in scope, because the encryption object goes away with it.
    if (encrypt) {
        keys.DocumentKey = encrypt->EncryptionKey();
        keys.OwnerKey = encrypt->OwnerKey();
        keys.UserKey = encrypt->UserKey();
    }
    return keys;
}

}  // namespace encrypt_test
