/*
 * Holds the writer's options and the rules that tie some of them together. The setters apply those
 * rules, while Assign copies stored fields directly, so a copy carries over the results without
 * working them out again. The open-file option can also live in an attached report, which then
 * takes precedence on reading.
 */
#include "pdf/core/TPDFSettings.h"

#include "pdf/core/TReportProducer.h"

namespace pdf {

void TPDFSettings::Assign(const TPDFSettings& source) {
    if (&source == this) return;
    FAuthor = source.FAuthor;
    FCompressionLevel = source.FCompressionLevel;
    FCreator = source.FCreator;
    FEmbedFontOptions = source.FEmbedFontOptions;
    FEmbedFontList = source.FEmbedFontList;
    FKeywords = source.FKeywords;
    FScaleImages = source.FScaleImages;
    FSubject = source.FSubject;
    FTitle = source.FTitle;
    FOptimizeImageExport = source.FOptimizeImageExport;
    FExportRTFAsBitmap = source.FExportRTFAsBitmap;
    FExportMetaFileAsBitmap = source.FExportMetaFileAsBitmap;
    FFontEncoding = source.FFontEncoding;
    FCacheImages = source.FCacheImages;
    FEncryptSettings.Assign(source.FEncryptSettings);
    FPDFA = source.FPDFA;
    FUseJPEGCompression = source.FUseJPEGCompression;
    FImageCompressionLevel = source.FImageCompressionLevel;
    FMetafileToBitmapQuality = source.FMetafileToBitmapQuality;
    FOpenPDFFile = source.FOpenPDFFile;  // the stored value, not the report's
    FCanvasInitOrigin = source.FCanvasInitOrigin;
    FForceAsciiFonts = source.FForceAsciiFonts;
}

void TPDFSettings::SetEmbedFontOptions(TPDFEmbedFontOptions v) {
    TPDFEmbedFontOptions current = FEmbedFontOptions;
    // Asking for the other mode switches over, but the result is built from the current flags, not
    // from v. With efAllFonts and efUseSubset set, passing efAllFonts and efFontList gives
    // efUseSubset and efFontList.
    if (current.Contains(efAllFonts) && v.Contains(efFontList))
        FEmbedFontOptions = current.Without(efAllFonts).With(efFontList);
    else if (current.Contains(efFontList) && v.Contains(efAllFonts))
        FEmbedFontOptions = current.Without(efFontList).With(efAllFonts);
    else
        FEmbedFontOptions = v;
}

void TPDFSettings::SetImageCompressionLevel(int v) {
    // 0 and below become 1, and 250 becomes 100.
    FImageCompressionLevel = v <= 0 ? 1 : v > 100 ? 100 : v;
}

void TPDFSettings::SetPDFA(bool v) {
    FPDFA = v;
    // Switching off restores nothing: the font, encryption and JPEG options stay as they are.
    if (!v) return;
    // Only the subset choice survives; efFontList and other flags are dropped.
    FEmbedFontOptions = FEmbedFontOptions.Contains(efUseSubset) ? TPDFEmbedFontOptions{efAllFonts, efUseSubset}
                                                                : TPDFEmbedFontOptions{efAllFonts};
    FEncryptSettings.SetEnabled(false);
    FUseJPEGCompression = false;
}

void TPDFSettings::SetMetafileToBitmapQuality(int v) {
    FMetafileToBitmapQuality = v <= 0 ? 1 : v > 10 ? 10 : v;
}

void TPDFSettings::SetUniqueFile(bool v) {
    // Encryption and PDF/A are read at the moment of this call, so they have to be set first to
    // count.
    FUniqueFile = (FEncryptSettings.Enabled() || FPDFA) ? true : v;
}

bool TPDFSettings::OpenPDFFile() const {
    return FReport ? FReport->GetOpenFile() : FOpenPDFFile;
}

void TPDFSettings::SetOpenPDFFile(bool v) {
    // Stored even when a report takes the value too, because Assign copies this field and a target
    // without a report reads it.
    FOpenPDFFile = v;
    if (FReport) FReport->SetOpenFile(v);
}

}  // namespace pdf
