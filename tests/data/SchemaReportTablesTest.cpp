// Report storage tables, created from the designer entry in CV_Principal.

#include <gtest/gtest.h>

#include "data/SchemaTables.h"
#include "data/TGerenciadorTabelaRel.h"
#include "data/TSchemaBuilder.h"
#include "support/TestDatabase.h"

namespace {

using testing_support::TBackend;
using testing_support::TTestDatabase;

class SchemaReportTables : public ::testing::TestWithParam<TBackend> {
protected:
    void SetUp() override {
        FDb = std::make_unique<TTestDatabase>(GetParam());
        if (!FDb->Available()) GTEST_SKIP() << FDb->SkipReason();
        FDb->OpenFresh();
        FDb->Conexao().SetDatabase("CV_Principal");  // as the designer entry leaves it
    }
    // A new manager is made for each run, so a second call knows about the first only through what
    // is stored in the database.
    void Run() { data::TGerenciadorTabelaRel(FDb->Conexao()).CriarTabelaRelatorios(); }

    std::unique_ptr<TTestDatabase> FDb;
};

TEST_P(SchemaReportTables, EmptyDatabaseGetsTheFiveTablesTheirIndexesAndOneRegistryRow) {
    Run();
    // Columns are listed in the order of the table, index names in alphabetical order; both are
    // compared as whole lists, so an extra or a misplaced name fails too.
    struct {
        const char* Table;
        std::vector<std::string> Columns, Indexes;
    } expected[] = {
        {"rel_field",
         {"table_name", "field_name", "field_alias", "datatype", "selectable", "searchable", "sortable", "autosearch",
          "mandatory"},
         {"rel_table_field_alias_idx", "rel_table_field_name_idx"}},
        {"rel_folder", {"folder_id", "folder_name", "parent_id"}, {"folder_idx", "parent_idx"}},
        {"rel_item",
         {"item_id", "folder_id", "id_online", "item_name", "item_size", "item_type", "modified", "deleted", "template",
          "Seguranca"},
         {"folder_item_name_idx", "item_id_idx"}},
        {"rel_join", {"table_name1", "table_name2", "join_type", "field_names1", "operators", "field_names2"},
         {"rel_table1_table2_idx"}},
        {"rel_table", {"table_name", "table_alias"}, {"table_name_idx"}},
    };
    for (const auto& t : expected) {
        EXPECT_EQ(FDb->ColumnNames(t.Table), t.Columns) << t.Table;
        EXPECT_EQ(FDb->Indexes(t.Table), t.Indexes) << t.Table;
    }
    // The five tables are made together and recorded under rel_field, the name whose status
    // decides whether a run creates anything.
    EXPECT_EQ(FDb->RegistryTimes("rel_field").size(), 1u);
    EXPECT_EQ(FDb->Conexao().Database(), "CV_Principal");

    // Keys behave as defined: identities count up, a second folder of the same name and parent is refused.
    FDb->Exec("INSERT INTO " + FDb->Table("rel_folder") + " (folder_name, parent_id) VALUES ('Vendas', -1)");
    FDb->Exec("INSERT INTO " + FDb->Table("rel_folder") + " (folder_name, parent_id) VALUES ('Compras', -1)");
    // The two ids are compared with each other and not with fixed numbers, so the test does not
    // depend on where the count starts.
    auto ids = FDb->Exec("SELECT folder_id FROM " + FDb->Table("rel_folder") + " ORDER BY folder_id");
    ASSERT_EQ(ids.Rows.size(), 2u);
    EXPECT_EQ(ids.Rows[1][0].AsInteger(), ids.Rows[0][0].AsInteger() + 1);
    EXPECT_THROW(FDb->Exec("INSERT INTO " + FDb->Table("rel_folder") + " (folder_name, parent_id) VALUES ('Vendas', -1)"),
                 data::EDatabaseError);
    // A layout is stored as bytes and read back unchanged.
    std::string layout("\x00\x01layout\xff", 9);
    // The layout is 9 bytes, 2 before the word, 6 for it and 1 after; the zero byte in front would
    // cut it to nothing if it were handled as plain text. The deleted column is left out of the
    // insert, so it is null and the select below finds the row.
    FDb->Exec("INSERT INTO " + FDb->Table("rel_item") +
                  " (folder_id, item_name, item_type, modified, template) VALUES (1, 'Pedido', 1, " + FDb->Now() + ", ?)",
              {data::TParam::Blob(layout)});
    auto stored = FDb->Exec("SELECT template FROM " + FDb->Table("rel_item") + " WHERE deleted IS NULL");
    ASSERT_EQ(stored.Rows.size(), 1u);
    EXPECT_EQ(stored.Rows[0][0].AsBytes(), layout);
}

TEST_P(SchemaReportTables, SecondRunFindsStatusZeroAndRunsOnlyProbes) {
    Run();
    std::vector<std::string> statements;
    FDb->Conexao().SetTrace([&](const std::string& sql) { statements.push_back(sql); });
    Run();
    FDb->Conexao().SetTrace(nullptr);
    for (const auto& sql : statements) {
        // The search minds the case of letters, so both spellings of each word are looked for.
        EXPECT_EQ(sql.find("Create"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("CREATE"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("Insert"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("INSERT"), std::string::npos) << sql;
    }
    EXPECT_EQ(data::TSchemaBuilder(FDb->Conexao()).TableSatusCode("rel_field", data::kVersaoRelatorios), 0);
    EXPECT_EQ(FDb->RegistryTimes("rel_field").size(), 1u);
}

TEST_P(SchemaReportTables, ExistingTablesWithoutARegistryRowFailOnceThenStatusIsZero) {
    Run();
    // The tables stay but the registry is emptied, so the run takes them as not yet created and
    // starts over.
    FDb->Exec("DELETE FROM " + FDb->Table("CV_Atualizacoes_Tabelas"));
    FDb->DropTable("rel_table");  // the next run must not get as far as this table
    EXPECT_THROW(Run(), data::EDatabaseError) << "the batch meets the existing rel_field";
    EXPECT_EQ(FDb->RegistryTimes("rel_field").size(), 1u) << "the row was written before the batch";
    // The batch stopped at rel_field before reaching rel_table, which is why the table dropped
    // above is still missing.
    EXPECT_FALSE(FDb->TableExists("rel_table"));
    // The row left by the failed run is current and rel_field exists, so the status is 0. The
    // other four tables are not looked at, and rel_table stays missing.
    Run();  // status 0 now: nothing runs, no error
    EXPECT_FALSE(FDb->TableExists("rel_table"));
}

TEST_P(SchemaReportTables, DroppedTablesWithAnOldRowKeptAreCreatedAgain) {
    data::TSchemaBuilder builder(FDb->Conexao());
    // The registry is built by hand with an old row in it, and none of the report tables exist.
    builder.CreateTable("CV_Atualizacoes_Tabelas");
    builder.CreateField("CV_Atualizacoes_Tabelas", "Tabela", "Varchar(50)");
    builder.CreateField("CV_Atualizacoes_Tabelas", "Data_Hora", "DateTime");
    FDb->Exec("INSERT INTO " + FDb->Table("CV_Atualizacoes_Tabelas") + " (Tabela, Data_Hora) VALUES ('rel_field', " +
                  FDb->DateParam() + ")",
              {"2022-05-05 12:06:59"});
    // An old row on an existing table would give 1; the missing table is what makes it 2.
    EXPECT_EQ(builder.TableSatusCode("rel_field", data::kVersaoRelatorios), 2) << "rel_field itself is missing";
    Run();
    EXPECT_EQ(FDb->ColumnNames("rel_item").size(), 10u);
    auto times = FDb->RegistryTimes("rel_field");
    // The old row is kept beside the new one, so readers of the registry must expect more than one
    // row for a name.
    ASSERT_EQ(times.size(), 2u) << "status 2 inserts a row";
    EXPECT_EQ(FDb->Indexes("rel_item"), (std::vector<std::string>{"folder_item_name_idx", "item_id_idx"}));
}

// Creation and status logic must give the same tables, indexes and registry rows on both backends,
// so the expectations above are written once for the two.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaReportTables, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

}  // namespace
