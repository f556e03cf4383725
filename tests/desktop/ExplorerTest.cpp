// The report explorer over rel_folder and rel_item.

#include <QAction>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "DesktopFixture.h"
#include "data/TGerenciadorTabelaRel.h"
#include "reports/TReportStorage.h"

namespace {

using namespace desktop_testing;

// The explorer works on real report tables in a fresh database, while names, file paths and
// confirmations come from scripted prompts and boxes. The tests call its commands directly or by
// shortcut and compare three views: the trees on screen, the current selection, and the rows in
// the storage. Most commands act on the current folder or item, so the order of steps matters:
// what one step creates, the next one uses.
class Explorer : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.OpenFresh();
        FDb.Conexao().SetDatabase("CV_Principal");
        data::TGerenciadorTabelaRel(FDb.Conexao()).CriarTabelaRelatorios();
    }
    std::unique_ptr<app::TReportExplorer> Make(app::TReportExplorer::TActions actions = {}) {
        auto explorer = std::make_unique<app::TReportExplorer>(FStorage, FBoxes, FPrompts, std::move(actions));
        // The explorer is not run through Execute here, so the trees are filled by hand.
        explorer->Refresh();
        return explorer;
    }
    static std::vector<std::string> Texts(QTreeWidget* tree) {
        std::vector<std::string> texts;
        // Walks the tree depth first, a parent before its children, and gives one flat list
        // without the nesting.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) texts.push_back((*it)->text(0).toStdString());
        return texts;
    }
    std::string File(const std::string& name, const std::string& text) {
        // Written in binary, so the bytes stored by an import can be compared one to one.
        std::ofstream(FDir.File(name), std::ios::binary) << text;
        return FDir.File(name);
    }

    testing_support::TTestDatabase FDb{testing_support::TBackend::SQLite};
    testing_support::TTempDir FDir;
    reports::TReportStorage FStorage{FDb.Conexao()};
    TRecordingBoxes FBoxes;
    TScriptedPrompts FPrompts;
};

TEST_F(Explorer, FoldersLayoutsImportExportDeleteAndRestore) {
    auto explorer = Make();
    EXPECT_EQ(explorer->windowTitle().toStdString(), "Corvalis - Editor de Relatórios");
    EXPECT_EQ(explorer->size(), QSize(600, 400));
    EXPECT_EQ(Texts(explorer->Folders()), (std::vector<std::string>{"Relatórios", "Lixeira"}));
    EXPECT_EQ(explorer->Items()->topLevelItemCount(), 0) << "an empty database: empty folders";

    // Becomes the answer to the prompt for the folder's name.
    FPrompts.Texts = {"Vendas"};
    explorer->NewFolder();
    EXPECT_EQ(Texts(explorer->Folders()), (std::vector<std::string>{"Relatórios", "Vendas", "Lixeira"}));
    const auto vendas = explorer->CurrentFolder();
    EXPECT_GE(vendas, 0) << "the new folder is the current one";

    const std::string layout = "{\"name\": \"Pedido\", \"bands\": []}\n";
    // The file goes into the current folder, Vendas, and its name without the extension becomes
    // the layout's name.
    FPrompts.Files = {File("Pedido.json", layout)};
    explorer->ImportLayout();
    ASSERT_EQ(explorer->Items()->topLevelItemCount(), 1);
    EXPECT_EQ(explorer->Items()->topLevelItem(0)->text(0).toStdString(), "Pedido");
    // The second column is the size in bytes: 32 for this text, its final line break included.
    EXPECT_EQ(explorer->Items()->topLevelItem(0)->text(1).toStdString(), std::to_string(layout.size()));
    // The imported layout is the current item, which is why export and rename below need no
    // selection.
    const auto pedido = explorer->CurrentItem();
    ASSERT_GE(pedido, 0);
    EXPECT_EQ(FStorage.Template(pedido), layout);

    FPrompts.Files = {FDir.File("exported.json")};
    explorer->ExportLayout();
    std::ifstream in(FDir.File("exported.json"), std::ios::binary);
    std::stringstream exported;
    exported << in.rdbuf();
    EXPECT_EQ(exported.str(), layout);

    FPrompts.Texts = {"Pedido de venda"};
    explorer->RenameSelected();
    // Only the name changes; the id stays, so the item is still the current one.
    EXPECT_EQ(FStorage.Item(pedido)->Name, "Pedido de venda");
    EXPECT_EQ(explorer->CurrentItem(), pedido);

    FBoxes.Answers = {false, true};
    explorer->DeleteSelected();  // answered No
    EXPECT_FALSE(FStorage.Item(pedido)->Deleted);
    explorer->DeleteSelected();
    EXPECT_TRUE(FStorage.Item(pedido)->Deleted) << "deleting sets the mark";
    // The row still exists with its mark set, but the folder's list leaves it out and the recycle
    // bin shows it.
    EXPECT_EQ(explorer->Items()->topLevelItemCount(), 0);
    explorer->Select(app::TReportExplorer::kRecycleBin);
    ASSERT_EQ(explorer->Items()->topLevelItemCount(), 1);
    // Selected again with the item's id, because restoring needs an item and not just the folder.
    explorer->Select(app::TReportExplorer::kRecycleBin, pedido);
    EXPECT_TRUE(explorer->findChild<QAction*>("Restore")->isEnabled());
    explorer->RestoreSelected();
    EXPECT_FALSE(FStorage.Item(pedido)->Deleted);

    // A folder with a live layout is kept, with the reason in a box.
    explorer->Select(vendas);
    // The answer is Yes, so it is the restored layout inside, not the question, that stops the
    // deletion.
    FBoxes.Answers = {true};
    explorer->DeleteSelected();
    ASSERT_EQ(FBoxes.Messages.size(), 1u);
    EXPECT_NE(FBoxes.Messages[0].find("vazia"), std::string::npos) << FBoxes.Messages[0];
    // The storage lists only folders that were created; the top folder and the recycle bin, seen
    // in the tree, are not among them.
    EXPECT_EQ(FStorage.Folders().size(), 1u);
}

TEST_F(Explorer, AnImportTheCheckRefusesStoresNothing) {
    app::TReportExplorer::TActions actions;
    // A check refuses by throwing, and the text of its exception is what the box shows.
    actions.Check = [](const std::string& text) {
        if (text.find("bands") == std::string::npos) throw std::runtime_error("$.bands: required property missing");
    };
    auto explorer = Make(actions);
    FPrompts.Files = {File("broken.json", "{}")};
    explorer->ImportLayout();
    ASSERT_EQ(FBoxes.Messages.size(), 1u);
    EXPECT_EQ(FBoxes.Messages[0], "$.bands: required property missing");
    // The check runs before anything is written, so a refused layout leaves no row behind.
    EXPECT_TRUE(FStorage.Items(reports::TReportStorage::kTopFolder).empty());
    // This file was never written; failing to read it is reported in a box too, which makes two
    // messages.
    FPrompts.Files = {FDir.File("missing.json")};
    explorer->ImportLayout();
    EXPECT_EQ(FBoxes.Messages.size(), 2u);
}

TEST_F(Explorer, OpeningAndEditingFromTheKeyboard) {
    const auto folder = FStorage.NewFolder("Demonstração", reports::TReportStorage::kTopFolder);
    const auto item = FStorage.NewItem(folder, "Recibo", "{}");
    // Declared before the explorer because the actions hold a reference to it; it keeps the order
    // of the calls as well as their ids.
    std::vector<std::string> calls;
    app::TReportExplorer::TActions actions;
    actions.Open = [&](QWidget*, std::int64_t id) { calls.push_back("open " + std::to_string(id)); };
    actions.Edit = [&](QWidget*, std::int64_t id) { calls.push_back("edit " + std::to_string(id)); };
    auto explorer = Make(actions);
    EXPECT_EQ(Texts(explorer->Folders()), (std::vector<std::string>{"Relatórios", "Demonstração", "Lixeira"}));
    explorer->Select(reports::TReportStorage::kTopFolder);
    EXPECT_FALSE(explorer->findChild<QAction*>("Rename")->isEnabled()) << "the top is no folder of its own";
    EXPECT_FALSE(explorer->findChild<QAction*>("Delete")->isEnabled());
    explorer->Select(folder);
    EXPECT_TRUE(explorer->findChild<QAction*>("Rename")->isEnabled());
    // Editing needs a layout, so a selected folder alone leaves the action off.
    EXPECT_FALSE(explorer->findChild<QAction*>("Edit")->isEnabled());
    explorer->Items()->topLevelItem(0)->setSelected(true);  // as a click selects it
    EXPECT_TRUE(explorer->findChild<QAction*>("Edit")->isEnabled());
    explorer->show();
    // Shortcuts are delivered only to an active window, so the keys have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(explorer.get()));
    QTest::keyClick(explorer.get(), Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(explorer.get(), Qt::Key_O, Qt::ControlModifier);
    // The signal is raised directly in place of two mouse clicks; a double-click opens the layout
    // and does not edit it, hence the second "open" in the list.
    emit explorer->Items()->itemDoubleClicked(explorer->Items()->topLevelItem(0), 0);
    const std::string id = std::to_string(item);
    EXPECT_EQ(calls, (std::vector<std::string>{"edit " + id, "open " + id, "open " + id}));
}

TEST_F(Explorer, ExecuteFailsWhenTheTablesDoNotCheckOut) {
    FDb.DropTable("rel_item");
    // Built without Make, whose Refresh would turn to the tables before Execute has had a chance
    // to check them.
    app::TReportExplorer explorer(FStorage, FBoxes, FPrompts, {});
    QString error;
    // The failure comes back as false with the reason in the argument, and the window is left
    // unshown.
    EXPECT_FALSE(explorer.Execute(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(explorer.isVisible());
}

}  // namespace
