/*
 * Writes a PDF file front to back. StartJob writes the header and adds the objects that exist once
 * per file; SavePageToFile then writes each page's content stream, followed by its page object;
 * EndJob adds what depends on the whole job and closes with the cross-reference table and trailer.
 * The object table FPDFXRef owns the objects and numbers them, while the device keeps plain
 * pointers to them that hold only until EndJob clears the table.
 */
#include "pdf/core/TPDFDevice.h"

#include <cmath>

#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/EPDFError.h"
#include "pdf/core/TDeviceClass.h"
#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TMeasuringCanvasFactory.h"
#include "pdf/core/TOutlineDrawCommand.h"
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
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPDFXObject.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TPage.h"
#include "pdf/core/TPrinter.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/Guid.h"
#include "platform/Stream.h"
#include "platform/TimeZone.h"

namespace pdf {

const TDeviceClass* TPDFDevice::StaticClass() {
    static const TDeviceClass info("PDF", "pdf", "PDF files|*.pdf", "PDF ",
                                   [] { return std::unique_ptr<TDevice>(new TPDFDevice); });
    return &info;
}

// The measuring canvas is requested once, here, so a factory installed later does not reach this
// device.
TPDFDevice::TPDFDevice()
    : FFileID(platform::NewGuidText()),
      FPDFRendererManager(std::make_unique<TPDFRendererManager>()),
      FPDFSettings(std::make_unique<TPDFSettings>()),
      FPDFXRef(std::make_unique<TPDFXref>()),
      FPrinter(std::make_unique<TPrinter>()),
      FPrinterBitmap(CreateMeasuringCanvas()) {}

// The order is spelled out because members would otherwise go in reverse order of declaration, the
// canvas first and the renderers last.
TPDFDevice::~TPDFDevice() {
    FPDFRendererManager.reset();
    FPDFXRef.reset();
    FPDFSettings.reset();
    FPrinterBitmap.reset();
    FPrinter.reset();
}

void TPDFDevice::SetPDFSettings(const TPDFSettings& settings) {
    FPDFSettings->Assign(settings);
    FAddFileID = FPDFSettings->UniqueFile();
    FAddDate = FPDFSettings->UniqueFile();
}

TPrinterSetup TPDFDevice::GetPrinterSetup() const { return FPrinter->PrinterSetup(); }

void TPDFDevice::SetPrinterSetup(const TPrinterSetup& setup) { FPrinter->SetPrinterSetup(setup); }

bool TPDFDevice::GetOpenFile() const { return FOpenFile || FPDFSettings->OpenPDFFile(); }

std::unique_ptr<TPDFEncrypt> TPDFDevice::CreatePDFEncrypt() { return std::make_unique<TPDFEncrypt>(); }

void TPDFDevice::StartJob() {
    if (!FStartPrintJob || FBusy) return;
    TFileDevice::StartJob();
    // A job without a file name has no stream; SavePageToFile and EndJob make the same test and
    // write nothing.
    if (!FOutputStream) return;

    // The clock is read once, so the info object and the PDF/A metadata carry the same creation
    // date.
    FCreationDate = platform::LocalNow();
    FTimeZoneBias = platform::StandardTimeZoneBias();

    FOutputStream->Seek(0);
    // The table needs the stream before the first Add below.
    FPDFXRef->SetOutputStream(FOutputStream.get());
    TPDFUtils::WriteLine(*FOutputStream, "%PDF-1.4");
    // A comment line of bytes above 127, which tells transfer programs that the file is binary.
    TPDFUtils::WriteCP1252Line(*FOutputStream, "%\x80\x81\x82\x83");

    auto& settings = *FPDFSettings;
    if (settings.PDFA()) {
        // Options set after PDFA (a font list, no embedding) would leave fonts out of a
        // PDF/A file: the rule of the PDFA setting is applied again before the job.
        if (!settings.EmbedFontOptions().Contains(efAllFonts)) settings.SetPDFA(true);
        // PDF/A forbids encryption. This and the font changes are made in the device's own
        // settings, so they remain after the job.
        settings.EncryptSettings().SetEnabled(false);
        if (settings.FontEncoding() == feUnicode)
            settings.SetEmbedFontOptions(settings.EmbedFontOptions().Without(efUseSubset));
    }

    FPDFEncrypt = nullptr;
    if (settings.EncryptSettings().Enabled()) {
        auto encrypt = CreatePDFEncrypt();
        encrypt->SetEncryptSettings(settings.EncryptSettings());
        // The trailer writes this same ID. Standard PDF encryption derives its key from it, so a
        // different one there would make the file unreadable.
        encrypt->SetFileID(FFileID);
        FPDFEncrypt = FPDFXRef->Add(std::move(encrypt));
    }

    auto info = std::make_unique<TPDFInfo>();
    info->SetCreator(settings.Creator());
    info->SetCreationDate(FCreationDate, FTimeZoneBias);
    info->SetAuthor(settings.Author());
    info->SetKeywords(settings.Keywords());
    info->SetSubject(settings.Subject());
    info->SetTitle(settings.Title());
    info->SetAddDate(FAddDate);
    FPDFInfo = FPDFXRef->Add(std::move(info));

    FPDFProcSet = FPDFXRef->Add(std::make_unique<TPDFProcSet>());
    FPDFGState = FPDFXRef->Add(std::make_unique<TPDFGState>());

    FPDFMetadata = nullptr;
    FPDFOutputIntent = nullptr;
    if (settings.PDFA()) {
        auto metadata = std::make_unique<TPDFMetaData>();
        metadata->SetCreationDate(FCreationDate, FTimeZoneBias);
        metadata->SetPDFSettings(FPDFSettings.get());
        FPDFMetadata = FPDFXRef->Add(std::move(metadata));
        auto intent = std::make_unique<TPDFOutputIntent>();
        intent->PDFXRef = FPDFXRef.get();
        FPDFOutputIntent = FPDFXRef->Add(std::move(intent));
    }

    // Added before the pages because each page object names the tree's number as its parent.
    FPDFPageTree = FPDFXRef->Add(std::make_unique<TPDFPageTree>());
    FPDFPageTree->StartPageTree();
}

void TPDFDevice::SavePageToFile(TPage& page) {
    if (!FOutputStream) return;
    // The mm fields hold microns: an A4 width of 210000 passes, 5080001 does not. The test comes
    // before anything is added, so a refused page leaves the object table as it was.
    if (page.PageDef.mmWidth > kMaxPageSizeMicrons || page.PageDef.mmHeight > kMaxPageSizeMicrons)
        throw EPDFError("page " + std::to_string(page.AbsolutePageNo) + " is " +
                        TPDFUtils::ExtToStr(page.PageDef.mmWidth / 1000.0) + " x " +
                        TPDFUtils::ExtToStr(page.PageDef.mmHeight / 1000.0) +
                        " mm: a PDF page is at most 14,400 points (5,080 mm) in either direction");
    FPDFXRef->IncPageNumber();
    // This is the report's own page number, not the count of pages written: with a page range of
    // 3-5, the first page written has number 3.
    FPDFXRef->SetCurrentPageNo(page.AbsolutePageNo);
    FPageHeight = TPDFUtils::MicronsToPoints(page.PageDef.mmHeight);
    // The width is rounded to whole points while FPageHeight keeps its fraction: A4 gives 595 and
    // about 841.89.
    auto pageWidth = static_cast<std::int32_t>(std::nearbyint(TPDFUtils::MicronsToPoints(page.PageDef.mmWidth)));

    FMemoryStream = std::make_unique<platform::TMemoryStream>();
    {
        // The page buffer is freed however the page ends.
        struct TFreeBuffer {
            TPDFDevice& Device;
            ~TFreeBuffer() {
                // The content object stays in the table after the page, so its pointer is cleared
                // before the buffer goes. This matters when drawing throws, as EndContentStream
                // has then not cleared it.
                if (Device.FContentObject) Device.FContentObject->SetMemoryStream(nullptr);
                Device.FMemoryStream.reset();
            }
        } freeBuffer{*this};

        auto content = std::make_unique<TPDFContent>();
        content->SetMemoryStream(FMemoryStream.get());
        content->SetCompressionLevel(FPDFSettings->CompressionLevel());
        FContentObject = FPDFXRef->Add(std::move(content));
        // Must follow Add, which supplies the stream and object number that the header needs.
        FContentObject->StartContentStream();

        // Index order is painting order: a later command covers an earlier one.
        for (int i = 0; i < page.DrawCommandCount(); ++i) DrawToPage(*page.GetDrawCommandForIndex(i));

        FContentObject->EndContentStream();
    }

    // Added only now because the content stream is closed; an object written earlier would land
    // inside its data.
    auto pageObject = std::make_unique<TPDFPage>();
    pageObject->SetPageTreeReference(FPDFPageTree->ReferenceNumber());
    pageObject->SetProcSetReference(FPDFProcSet->ReferenceNumber());
    pageObject->SetGStateReference(FPDFGState->ReferenceNumber());
    pageObject->SetContentReference(FContentObject->ReferenceNumber());
    pageObject->SetPageHeight(FPageHeight);
    pageObject->SetPageWidth(pageWidth);
    pageObject->SetPageNo(page.AbsolutePageNo);
    FPageObject = FPDFXRef->Add(std::move(pageObject));
    FPageObject->CreatePage(*FPDFXRef);
    // The count serves as the page's object number, since numbers run from 1 in the order of
    // adding. Another object added after the page object would make the tree point at the wrong
    // one.
    FPDFPageTree->AddPageChild(FPDFXRef->GetPDFObjectCount());
}

void TPDFDevice::DrawToPage(TDrawCommand& command) {
    if (command.InheritsFrom(TOutlineDrawCommand::StaticClass())) return;
    TPDFRenderer* renderer = FPDFRendererManager->GetRendererForDrawCommand(command);
    // A command that no renderer handles is left out of the page without an error.
    if (!renderer) return;
    renderer->Render(command, {FMemoryStream.get(), FPDFSettings.get(), FPDFXRef.get(), FPageHeight, FPrinter.get(),
                               FPrinterBitmap.get()});
}

void TPDFDevice::EndJob() {
    if (!FEndPrintJob || !FBusy) return;
    if (!FOutputStream || !FPDFXRef) {
        TFileDevice::EndJob();
        return;
    }
    // Readers refuse a file without pages; a file that is dropped anyway may have none.
    if (FPDFPageTree->PageCount() == 0 && !FDiscardOutput)
        throw EPDFError("no pages to write: a PDF file needs at least one page");
    auto& xref = *FPDFXRef;
    auto& out = *FOutputStream;
    FPDFPageTree->EndPageTree();
    // The position is read afresh for each annotation, because the one before it has moved the end
    // of the file.
    for (int i = 0; i < xref.GetPDFActionCount(); ++i) xref.GetPDFActionForIndex(i)->SaveAction(out.Position());

    // The form comes before the catalog, which needs its number. The pointer is reset first, so a
    // job without form fields leaves it null.
    FPDFForm = nullptr;
    if (xref.FormPDF()) {
        auto form = std::make_unique<TPDFForm>();
        form->PDFXRef = FPDFXRef.get();
        form->PDFA = FPDFSettings->PDFA();
        FPDFForm = xref.Add(std::move(form));
    }

    auto catalog = std::make_unique<TPDFCatalog>();
    catalog->PageTreeRef = FPDFPageTree->ReferenceNumber();
    catalog->PDFA = FPDFSettings->PDFA();
    if (catalog->PDFA) {
        catalog->MetadataRef = FPDFMetadata ? FPDFMetadata->ReferenceNumber() : 0;
        catalog->OutputIntentRef = FPDFOutputIntent ? FPDFOutputIntent->ReferenceNumber() : 0;
    }
    catalog->FormPDF = xref.FormPDF();
    if (FPDFForm) catalog->AcroFormRef = FPDFForm->ReferenceNumber();
    FPDFCatalog = xref.Add(std::move(catalog));

    for (int i = 0; i < xref.GetPDFXObjectCount(); ++i) xref.GetPDFXObjectForIndex(i)->SaveXObject(out.Position());
    auto& fonts = xref.PDFFontManager();
    for (int i = 0; i < fonts.GetPDFFontCount(); ++i) fonts.GetPDFFontForIndex(i)->SaveFont(out.Position());

    // Read just before the table is written, as startxref must give the table's first byte.
    FXRefPos = out.Position();
    xref.WriteXref();

    // Both are tested because the settings can change during a job, while the encryption object
    // exists only if encryption was enabled at the start.
    const bool encrypted = FPDFSettings->EncryptSettings().Enabled() && FPDFEncrypt;
    auto line = [&](const std::string& text) { TPDFUtils::WriteLine(out, text); };
    line("trailer");
    // Size also counts entry 0, the head of the free list: 12 objects give 13.
    line("<< /Size " + std::to_string(xref.GetPDFObjectCount() + 1));
    line("/Info " + std::to_string(FPDFInfo->ReferenceNumber()) + " 0 R");
    line("/Root " + std::to_string(FPDFCatalog->ReferenceNumber()) + " 0 R");
    // Encryption and PDF/A both require an ID, so it is written for them even when FAddFileID is
    // off.
    if (FAddFileID || encrypted || FPDFSettings->PDFA()) {
        std::string id = TPDFUtils::StrToHex(FFileID);
        // The first ID stays with a document for good and the second changes with each update; in
        // a new file they are equal.
        line("/ID[  <" + id + "> <" + id + "> ]");
    }
    if (encrypted) line("/Encrypt " + std::to_string(FPDFEncrypt->ReferenceNumber()) + " 0 R");
    line(">>");
    line("startxref");
    line(std::to_string(FXRefPos));
    line("%%EOF");

    // The notes are read before Clear empties the table that supplies them.
    if (FJobLog) {
        for (const std::string& note : fonts.MissingCharacterNotes()) FJobLog(note);
        // The links the file leaves out.
        for (const std::string& note : xref.JobNotes()) FJobLog(note);
    }
    xref.Clear();
    // Clear ends the life of the objects these pointers refer to, so none may be kept for the next
    // job.
    FPDFCatalog = nullptr;
    FPDFForm = nullptr;
    FPDFEncrypt = nullptr;
    FPDFGState = nullptr;
    FPDFInfo = nullptr;
    FPDFMetadata = nullptr;
    FPDFOutputIntent = nullptr;
    FPDFPageTree = nullptr;
    FPDFProcSet = nullptr;
    FContentObject = nullptr;
    FPageObject = nullptr;
    // The table lets go of the stream before the base class finishes the output.
    xref.SetOutputStream(nullptr);
    TFileDevice::EndJob();
}

void TPDFDevice::CancelJob() {
    TFileDevice::CancelJob();
    // The table has only a plain pointer to the stream and must not keep it once the output is
    // discarded.
    FPDFXRef->SetOutputStream(nullptr);
}

namespace {
// Registers the device during static initialisation and removes it at exit. The class record is
// first built inside this constructor, so it is destroyed after this object and is still valid
// when unregistered.
const struct TPDFDeviceRegistration {
    TPDFDeviceRegistration() { RegisterDevice(TPDFDevice::StaticClass()); }
    ~TPDFDeviceRegistration() { UnRegisterDevice(TPDFDevice::StaticClass()); }
} kRegistration;
}  // namespace

}  // namespace pdf
