#pragma once

namespace data {
class TConexao;
}

namespace reports {

class TDMRel;

// The designer's preparation on the shared connection, run by the main
// window's Ctrl+R after the report tables exist.
class TReportSetting {
public:
    TReportSetting(data::TConexao& Conexao, TDMRel& dmRel) : FConexao(Conexao), FDMRel(dmRel) {}

    // Installs a new default data connection, gives the designer its data
    // settings (database T8_Real, session type SQLSession) and opens the four
    // tables it works on, rel_folder, rel_item, rel_table and rel_field in this
    // order, with the columns it maps. Raises with the database's error.
    void InitDB();

private:
    data::TConexao& FConexao;
    TDMRel& FDMRel;
};

}  // namespace reports
