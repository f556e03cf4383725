// The explorer's folders and layouts in rel_folder and rel_item.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/TGerenciadorTabelaRel.h"
#include "platform/Exception.h"
#include "reports/TReportStorage.h"
#include "support/TestDatabase.h"

namespace {

using reports::TReportStorage;
using testing_support::TBackend;
using testing_support::TTestDatabase;

// Runs each test against both backends listed at the bottom. SetUp gives each run its own
// database, so ids and names from one test never meet those of another.
class ReportStorage : public ::testing::TestWithParam<TBackend> {
protected:
    void SetUp() override {
        FDb = std::make_unique<TTestDatabase>(GetParam());
        // GTEST_SKIP returns from SetUp, so FStorage stays null, and googletest then leaves out
        // the test body that would use it.
        if (!FDb->Available()) GTEST_SKIP() << FDb->SkipReason();
        FDb->OpenFresh();
        FDb->Conexao().SetDatabase("CV_Principal");  // as the designer entry leaves it
        // The tables have to exist before a test touches the storage, which works over this same
        // connection.
        data::TGerenciadorTabelaRel(FDb->Conexao()).CriarTabelaRelatorios();
        FStorage = std::make_unique<TReportStorage>(FDb->Conexao());
    }
    // Keeps the order of the items, so a comparison with a list of names checks the sorting too.
    std::vector<std::string> Names(const std::vector<reports::TReportItem>& items) {
        std::vector<std::string> names;
        for (const auto& i : items) names.push_back(i.Name);
        return names;
    }
    // Declared before FStorage because members are destroyed in reverse: the storage goes before
    // the database whose connection it was given.
    std::unique_ptr<TTestDatabase> FDb;
    std::unique_ptr<TReportStorage> FStorage;
};

TEST_P(ReportStorage, FoldersAreMadeRenamedAndRemovedWhenEmpty) {
    EXPECT_EQ(FStorage->CheckTables(), "");
    const auto vendas = FStorage->NewFolder("Vendas", TReportStorage::kTopFolder);
    const auto mensal = FStorage->NewFolder("Mensal", vendas);
    FStorage->NewFolder("Compras", TReportStorage::kTopFolder);
    auto folders = FStorage->Folders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].Name, "Compras");  // by name
    // The list is flat. Mensal lies inside Vendas yet sorts between Compras and Vendas, and
    // ParentId alone shows the nesting.
    EXPECT_EQ(folders[1].Name, "Mensal");
    EXPECT_EQ(folders[1].ParentId, vendas);
    // Any std::exception will do here since the database key refuses the duplicate, while the name
    // checks below must raise platform::Exception.
    EXPECT_THROW(FStorage->NewFolder("Vendas", TReportStorage::kTopFolder), std::exception) << "the key refuses it";

    FStorage->RenameFolder(mensal, "Por mês");
    // The new name still sorts between Compras and Vendas, so index 1 stays right.
    EXPECT_EQ(FStorage->Folders()[1].Name, "Por mês");
    EXPECT_THROW(FStorage->NewFolder("  ", vendas), platform::Exception);
    EXPECT_THROW(FStorage->NewFolder(std::string(61, 'p'), vendas), platform::Exception);
    // The limit of 60 counts characters, not bytes: ç takes two bytes but one place. This call
    // also adds a folder, which the last count of the test includes.
    EXPECT_NO_THROW(FStorage->NewFolder(std::string(59, 'p') + "ç", vendas)) << "60 characters, 61 bytes";

    // A folder with folders or live layouts stays.
    EXPECT_THROW(FStorage->DeleteFolder(vendas), platform::Exception);
    const auto item = FStorage->NewItem(mensal, "Pedido", "{}");
    EXPECT_THROW(FStorage->DeleteFolder(mensal), platform::Exception);
    // A layout marked as deleted no longer holds its folder, so the next call may remove Mensal.
    FStorage->DeleteItem(item);
    FStorage->DeleteFolder(mensal);
    // Four folders were made (Vendas, Mensal, Compras and the 60-character one) and one was
    // removed, which leaves three.
    EXPECT_EQ(FStorage->Folders().size(), 3u);
}

TEST_P(ReportStorage, LayoutsAreStoredRenamedMarkedDeletedAndRestored) {
    const auto folder = FStorage->NewFolder("Vendas", TReportStorage::kTopFolder);
    const std::string layout = "{\"version\": 1, \"bytes\": \"\xC3\xA7\\u0000\"}";
    const auto pedido = FStorage->NewItem(folder, "Pedido", layout);
    const auto nota = FStorage->NewItem(folder, "Nota", "{}");
    EXPECT_EQ(Names(FStorage->Items(folder)), (std::vector<std::string>{"Nota", "Pedido"}));
    EXPECT_EQ(FStorage->Template(pedido), layout);
    auto stored = FStorage->Item(pedido);
    ASSERT_TRUE(stored.has_value());
    // Size counts bytes, so ç adds two.
    EXPECT_EQ(stored->Size, static_cast<std::int64_t>(layout.size()));
    EXPECT_EQ(stored->Type, TReportStorage::kLayoutType);
    EXPECT_FALSE(stored->Modified.empty());
    EXPECT_THROW(FStorage->NewItem(folder, "Pedido", "{}"), platform::Exception) << "one live name per folder";
    EXPECT_THROW(FStorage->RenameItem(nota, "Pedido"), platform::Exception);
    FStorage->RenameItem(nota, "Nota fiscal");

    FStorage->SaveTemplate(pedido, "{\"v\": 2}");
    EXPECT_EQ(FStorage->Template(pedido), "{\"v\": 2}");
    EXPECT_EQ(FStorage->Item(pedido)->Size, 8);
    // An id without a row must raise, so a save cannot get lost silently.
    EXPECT_THROW(FStorage->SaveTemplate(9999, "{}"), platform::Exception);

    // Deleting sets the mark; the row stays, and the report job's lookup no longer finds it.
    FStorage->DeleteItem(pedido);
    EXPECT_EQ(Names(FStorage->Items(folder)), std::vector<std::string>{"Nota fiscal"});
    EXPECT_EQ(Names(FStorage->DeletedItems()), std::vector<std::string>{"Pedido"});
    // Reads the table directly, because the storage's own lists would not show whether the row is
    // still there.
    auto row = FDb->Exec("SELECT [deleted], template FROM " + FDb->Table("rel_item") + " WHERE item_id = ?",
                         {data::TParam(pedido)});
    ASSERT_EQ(row.Rows.size(), 1u);
    EXPECT_FALSE(row.Rows[0][0].IsNull());
    auto live = FDb->Exec("SELECT count(*) FROM " + FDb->Table("rel_item") + " WHERE deleted IS NULL AND item_id = ?",
                          {data::TParam(pedido)});
    EXPECT_EQ(live.Rows[0][0].AsInteger(), 0);
    // A deleted name may be used again (a moment later: the table's key holds the
    // modification time with the name); restoring then clashes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto again = FStorage->NewItem(folder, "Pedido", "{}");
    // The refused restore leaves the first Pedido marked. Once the second one is deleted the name
    // is free, and the same call succeeds.
    EXPECT_THROW(FStorage->RestoreItem(pedido), platform::Exception);
    FStorage->DeleteItem(again);
    FStorage->RestoreItem(pedido);
    EXPECT_EQ(Names(FStorage->Items(folder)), (std::vector<std::string>{"Nota fiscal", "Pedido"}));
}

TEST_P(ReportStorage, ItemsWithoutTheirFolderAreFoundAndAMissingTableFailsTheCheck) {
    const auto folder = FStorage->NewFolder("Vendas", TReportStorage::kTopFolder);
    FStorage->NewItem(folder, "Pedido", "{}");
    // NewItem accepts a folder id that does not exist, which is how the orphan is made.
    FStorage->NewItem(4711, "Orfao", "{}");
    EXPECT_EQ(Names(FStorage->ItemsWithoutFolder()), std::vector<std::string>{"Orfao"});
    // Comes last, since the storage has lost one of its tables from here on.
    FDb->DropTable("rel_folder");
    EXPECT_NE(FStorage->CheckTables(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportStorage, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

}  // namespace
