/*
 * Prepares the report designer in two steps, its connection and settings first and then a probe of
 * the tables, so an error from a probe leaves the settings already in place.
 */
#include "reports/TReportSetting.h"

#include "data/TQuery.h"
#include "reports/TDMRel.h"

namespace reports {

void TReportSetting::InitDB() {
    FDMRel.InstallDefaultConnection();
    FDMRel.Designer.DatabaseName = "T8_Real";
    FDMRel.Designer.SessionType = TDataSession::kSessionType;
    struct TTable {
        const char* Name;
        const char* Columns;
    };
    static const TTable kTables[] = {
        {"rel_folder", "folder_id, folder_name, parent_id"},
        {"rel_item", "item_id, folder_id, item_name, item_size, item_type, modified, [deleted], template"},
        {"rel_table", "table_name, table_alias"},
        {"rel_field",
         "table_name, field_name, field_alias, datatype, selectable, searchable, sortable, autosearch, mandatory"},
    };
    // WHERE 1 = 0 fetches no rows, yet the database must still resolve the table and its columns,
    // so a missing one raises at Open and ends the loop there.
    for (const auto& table : kTables) {
        data::TQuery query(FConexao);
        query.SetSQL(std::string("SELECT ") + table.Columns + " FROM " + FConexao.Dialect().PrincipalTable(table.Name) +
                     " WHERE 1 = 0");
        query.Open();
    }
}

}  // namespace reports
