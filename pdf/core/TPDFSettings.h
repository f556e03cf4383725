#pragma once

#include <string>
#include <vector>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TPDFEncryptSettings.h"

namespace pdf {

class TReportProducer;

// Every option that steers the PDF writer. Copied report -> device at job
// start and device -> renderer before every draw command, with Assign.
class TPDFSettings {
public:
    TPDFSettings() = default;
    TPDFSettings(const TPDFSettings&) = delete;
    TPDFSettings& operator=(const TPDFSettings&) = delete;

    // Copies every option field to field, without the setters; UniqueFile
    // and Report stay the target's own.
    void Assign(const TPDFSettings& source);

    // Published (stored in report layouts).
    const std::string& Author() const { return FAuthor; }
    void SetAuthor(const std::string& v) { FAuthor = v; }
    bool CacheImages() const { return FCacheImages; }
    void SetCacheImages(bool v) { FCacheImages = v; }
    TCompressionLevel CompressionLevel() const { return FCompressionLevel; }
    void SetCompressionLevel(TCompressionLevel v) { FCompressionLevel = v; }
    const std::string& Creator() const { return FCreator; }
    void SetCreator(const std::string& v) { FCreator = v; }
    TPDFEmbedFontOptions EmbedFontOptions() const { return FEmbedFontOptions; }
    // efAllFonts and efFontList exclude each other (see the .cpp).
    void SetEmbedFontOptions(TPDFEmbedFontOptions v);
    const std::vector<std::string>& EmbedFontList() const { return FEmbedFontList; }
    void SetEmbedFontList(const std::vector<std::string>& v) { FEmbedFontList = v; }
    const TPDFEncryptSettings& EncryptSettings() const { return FEncryptSettings; }
    TPDFEncryptSettings& EncryptSettings() { return FEncryptSettings; }
    void SetEncryptSettings(const TPDFEncryptSettings& v) { FEncryptSettings.Assign(v); }
    TFontEncoding FontEncoding() const { return FFontEncoding; }
    void SetFontEncoding(TFontEncoding v) { FFontEncoding = v; }
    const std::vector<std::string>& ForceAsciiFonts() const { return FForceAsciiFonts; }
    void SetForceAsciiFonts(const std::vector<std::string>& v) { FForceAsciiFonts = v; }
    int ImageCompressionLevel() const { return FImageCompressionLevel; }
    // Clamped to 1..100.
    void SetImageCompressionLevel(int v);
    const std::string& Keywords() const { return FKeywords; }
    void SetKeywords(const std::string& v) { FKeywords = v; }
    bool PDFA() const { return FPDFA; }
    // Switching PDF/A on embeds all fonts and turns encryption and JPEG off.
    void SetPDFA(bool v);
    bool ScaleImages() const { return FScaleImages; }
    void SetScaleImages(bool v) { FScaleImages = v; }
    const std::string& Subject() const { return FSubject; }
    void SetSubject(const std::string& v) { FSubject = v; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& v) { FTitle = v; }

    // Public (not stored in layouts).
    bool CanvasInitOrigin() const { return FCanvasInitOrigin; }
    void SetCanvasInitOrigin(bool v) { FCanvasInitOrigin = v; }
    bool OptimizeImageExport() const { return FOptimizeImageExport; }
    void SetOptimizeImageExport(bool v) { FOptimizeImageExport = v; }
    bool ExportRTFAsBitmap() const { return FExportRTFAsBitmap; }
    void SetExportRTFAsBitmap(bool v) { FExportRTFAsBitmap = v; }
    bool ExportMetaFileAsBitmap() const { return FExportMetaFileAsBitmap; }
    void SetExportMetaFileAsBitmap(bool v) { FExportMetaFileAsBitmap = v; }
    int MetafileToBitmapQuality() const { return FMetafileToBitmapQuality; }
    // Clamped to 1..10.
    void SetMetafileToBitmapQuality(int v);
    bool UseJPEGCompression() const { return FUseJPEGCompression; }
    void SetUseJPEGCompression(bool v) { FUseJPEGCompression = v; }
    bool UniqueFile() const { return FUniqueFile; }
    // Forced on while encryption or PDF/A is on.
    void SetUniqueFile(bool v);
    // The owning report's OpenFile when there is a report, else the stored value.
    bool OpenPDFFile() const;
    void SetOpenPDFFile(bool v);
    TReportProducer* Report() const { return FReport; }
    void SetReport(TReportProducer* report) { FReport = report; }

private:
    std::string FAuthor;
    bool FCanvasInitOrigin = true;
    bool FCacheImages = true;
    TCompressionLevel FCompressionLevel = clDefault;
    std::string FCreator;
    TPDFEmbedFontOptions FEmbedFontOptions{efUseSubset};
    std::vector<std::string> FEmbedFontList;
    TPDFEncryptSettings FEncryptSettings;
    bool FExportRTFAsBitmap = false;
    bool FExportMetaFileAsBitmap = false;
    int FMetafileToBitmapQuality = 3;
    TFontEncoding FFontEncoding = feAnsi;
    int FImageCompressionLevel = 25;
    std::string FKeywords;
    bool FOptimizeImageExport = true;
    bool FUseJPEGCompression = true;
    bool FPDFA = false;
    bool FScaleImages = true;
    std::string FSubject;
    std::string FTitle;
    TReportProducer* FReport = nullptr;
    bool FUniqueFile = false;
    std::vector<std::string> FForceAsciiFonts;
    bool FOpenPDFFile = false;
};

}  // namespace pdf
