#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/core/TFileDevice.h"
#include "pdf/core/TJobLog.h"
#include "pdf/core/TPrinterSetup.h"
#include "platform/Clock.h"

namespace platform {
class TMemoryStream;
class TMeasuringCanvas;
}  // namespace platform

namespace pdf {

class TDrawCommand;
class TPDFCatalog;
class TPDFContent;
class TPDFEncrypt;
class TPDFForm;
class TPDFGState;
class TPDFInfo;
class TPDFMetaData;
class TPDFOutputIntent;
class TPDFPage;
class TPDFPageTree;
class TPDFProcSet;
class TPDFRendererManager;
class TPDFSettings;
class TPDFXref;
class TPrinter;

// The "PDF" output device: turns one print job into one PDF 1.4 file,
// written front to back while the report runs.
class TPDFDevice : public TFileDevice {
public:
    TPDFDevice();
    // Frees the renderers, then the object table, settings, measuring canvas and printer.
    ~TPDFDevice() override;

    static const TDeviceClass* StaticClass();
    const TDeviceClass* ClassType() const override { return StaticClass(); }

    // The device's own copy of the settings.
    TPDFSettings& PDFSettings() { return *FPDFSettings; }
    // Copies the settings (Assign) and sets AddFileID and AddDate to the
    // copy's UniqueFile, which Assign does not carry.
    void SetPDFSettings(const TPDFSettings& settings);
    TPrinterSetup GetPrinterSetup() const;
    void SetPrinterSetup(const TPrinterSetup& setup);
    bool AddFileID() const { return FAddFileID; }
    void SetAddFileID(bool v) { FAddFileID = v; }
    bool AddDate() const { return FAddDate; }
    void SetAddDate(bool v) { FAddDate = v; }
    // The GUID text made when the device was constructed; shared by every file it writes.
    const std::string& FileID() const { return FFileID; }
    bool GetOpenFile() const override;
    // Receives the job's warnings when a job ends; none when empty.
    void SetJobLog(TJobLog log) { FJobLog = std::move(log); }

    // Header and the once-per-file objects.
    void StartJob() override;
    // Page tree, annotations, form, catalog, images, fonts, cross-reference,
    // trailer. A file without pages is refused (EPDFError); the caller cancels.
    void EndJob() override;
    // Discards the output; an existing file of that name keeps its bytes.
    void CancelJob() override;

    TPDFXref& PDFXRef() { return *FPDFXRef; }
    TPDFRendererManager& RendererManager() { return *FPDFRendererManager; }
    TPrinter& Printer() { return *FPrinter; }
    platform::TMeasuringCanvas* GraphicsCanvas() const { return FPrinterBitmap.get(); }
    // The cross-reference offset of the last file written.
    std::int64_t XRefPos() const { return FXRefPos; }

    // The largest page side readers accept, 14,400 points, in microns (5,080 mm).
    static constexpr std::int32_t kMaxPageSizeMicrons = 5080000;

protected:
    // A page larger than kMaxPageSizeMicrons either way is refused (EPDFError).
    void SavePageToFile(TPage& page) override;
    virtual void DrawToPage(TDrawCommand& command);
    // The encryption object of a job with encryption enabled.
    virtual std::unique_ptr<TPDFEncrypt> CreatePDFEncrypt();

    bool FAddFileID = true;
    bool FAddDate = true;
    TPDFContent* FContentObject = nullptr;
    std::unique_ptr<platform::TMemoryStream> FMemoryStream;
    std::string FFileID;
    double FPageHeight = 0;
    TPDFPage* FPageObject = nullptr;
    TPDFCatalog* FPDFCatalog = nullptr;
    TPDFForm* FPDFForm = nullptr;
    TPDFEncrypt* FPDFEncrypt = nullptr;
    TPDFGState* FPDFGState = nullptr;
    TPDFInfo* FPDFInfo = nullptr;
    TPDFMetaData* FPDFMetadata = nullptr;
    TPDFOutputIntent* FPDFOutputIntent = nullptr;
    TPDFPageTree* FPDFPageTree = nullptr;
    TPDFProcSet* FPDFProcSet = nullptr;
    std::unique_ptr<TPDFRendererManager> FPDFRendererManager;
    std::unique_ptr<TPDFSettings> FPDFSettings;
    std::unique_ptr<TPDFXref> FPDFXRef;
    std::int64_t FXRefPos = 0;
    std::unique_ptr<TPrinter> FPrinter;
    std::shared_ptr<platform::TMeasuringCanvas> FPrinterBitmap;
    platform::TLocalDateTime FCreationDate;
    int FTimeZoneBias = 0;
    TJobLog FJobLog;
};

}  // namespace pdf
