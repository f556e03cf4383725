#pragma once

#include <memory>
#include <string>

#include "reports/engine/TDataConnection.h"
#include "reports/engine/TDataSession.h"
#include "reports/engine/TReport.h"

namespace data {
class TConexao;
}

namespace reports {

// The report module: the designer's report object `Report1`, the engine's
// data plug-in with the program's connection object and the default data
// connection, and the settings of the explorer and the designer. Created
// second at start, after the data module, and kept until the program ends.
class TDMRel {
public:
    explicit TDMRel(data::TConexao& conexao);
    TDMRel(const TDMRel&) = delete;
    TDMRel& operator=(const TDMRel&) = delete;

    // The module's report: what the designer opens. Jobs print with reports of
    // their own (NewReport), so a job never replaces a layout being edited.
    TReport Report1;

    // A report with the module's defaults, bound to the module's data plug-in.
    std::unique_ptr<TReport> NewReport() const;
    // The module's defaults: A4 with 6.35 mm margins (the layout's own
    // defaults), language Portuguese (Brazil), device "Screen", and PDF
    // settings with no embedded fonts, ANSI font encoding, JPEG quality level
    // 25 and encryption off (40-bit RC4, every permission allowed).
    static void ApplyModuleDefaults(TReport& report);

    // Installs a new default data connection that shares the shared
    // connection's link, replacing (and releasing) the one installed before.
    void InstallDefaultConnection();
    const TDataSession& Session() const { return FSession; }
    data::TConexao& Conexao() const { return FConexao; }

    // The connection object of the shared connection, as the data plug-in knows it.
    static constexpr const char* kConexaoName = "Conexao";
    // The default data connection's name (the designer's database name while it is shown).
    static constexpr const char* kDefaultConnectionName = "UniConnection1";

    struct TExplorerSettings {
        std::string Caption = "Corvalis - Editor de Relat\xC3\xB3rios";
        int Width = 600;
        int Height = 400;
        bool Centered = true;
        bool PreviewOnOpen = true;
    };
    struct TDesignerSettings {
        std::string Caption = "Corvalis - Gerador de Relat\xC3\xB3rios";
        bool AllowDataSettingsChange = true;
        bool AllowSQLEdit = true;
        std::string SettingsFile = "($LocalAppData)\\Tellaro\\Designer.ini";
        std::string DatabaseName = "T8_Real";
        std::string SessionType = TDataSession::kSessionType;
    };
    TExplorerSettings Explorer;
    TDesignerSettings Designer;

private:
    data::TConexao& FConexao;
    TDataConnection FConexaoConnection;
    TDataSession FSession;
};

}  // namespace reports
