/*
 * Ties the shared connection to the engine's data session and gives every report the same
 * defaults. The module's own report and those from NewReport all point to the one FSession, so the
 * module must outlive them.
 */
#include "reports/TDMRel.h"

#include "pdf/core/TPDFSettings.h"

namespace reports {

TDMRel::TDMRel(data::TConexao& conexao) : FConexao(conexao), FConexaoConnection(kConexaoName, conexao) {
    FSession.AddConnection(FConexaoConnection);
    ApplyModuleDefaults(Report1);
    Report1.SetDataSession(&FSession);
}

void TDMRel::ApplyModuleDefaults(TReport& report) {
    pdf::TPDFSettings settings;
    settings.SetEmbedFontOptions({});
    settings.SetFontEncoding(pdf::feAnsi);
    settings.SetImageCompressionLevel(25);
    // Encryption stays off; the key length, type and permissions are only the values preset for a
    // report that turns it on.
    pdf::TPDFEncryptSettings& e = settings.EncryptSettings();
    e.SetEnabled(false);
    e.SetKeyLength(pdf::kl40Bit);
    e.SetEncryptionType(pdf::etRC4);
    e.SetAllowCopy(true);
    e.SetAllowInteract(true);
    e.SetAllowModify(true);
    e.SetAllowPrint(true);
    e.SetAllowExtract(true);
    e.SetAllowAssemble(true);
    e.SetAllowQualityPrint(true);
    report.SetDefaultPDFSettings(settings);
    report.Language = "Portuguese (Brazil)";
    report.DeviceType = "Screen";
}

std::unique_ptr<TReport> TDMRel::NewReport() const {
    auto report = std::make_unique<TReport>();
    ApplyModuleDefaults(*report);
    report->SetDataSession(&FSession);
    return report;
}

void TDMRel::InstallDefaultConnection() {
    // The new connection object wraps the same FConexao, so no second database link is opened
    // here.
    FSession.SetDefaultConnection(std::make_unique<TDataConnection>(kDefaultConnectionName, FConexao));
}

}  // namespace reports
