/*
 * Shows the stored report layouts in a modal window, folders on the left and the chosen folder's
 * layouts on the right, and turns each toolbar action into a call on the storage. Both trees carry
 * the database id in each row, and CurrentFolder and CurrentItem read it back, so the trees
 * themselves hold the selection. An action reads those ids, asks the user where needed, changes
 * the storage inside Guard, and on success calls Select, which rebuilds the folder tree and the
 * list from the storage. Execute has to check the tables before the first Refresh reads them.
 */
#include "app/desktop/TReportExplorer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QHeaderView>
#include <QToolBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "app/desktop/IMessageBoxes.h"
#include "app/desktop/IPrompts.h"
#include "reports/TReportStorage.h"

namespace app {

namespace {

// Column 0 of each row keeps its folder or item id under this role; the visible text is only a
// name and is not used to find anything.
constexpr int kIdRole = Qt::UserRole;
const QString kLayoutFilter = QStringLiteral("Layouts (*.json);;Todos os arquivos (*)");

QString Text(const std::string& text) { return QString::fromStdString(text); }
// A null item gives -1, the same value that stands for "no item" in CurrentItem and Select. The
// recycle bin uses -2, so the two can't be confused.
std::int64_t IdOf(const QTreeWidgetItem* item) { return item ? item->data(0, kIdRole).toLongLong() : -1; }

}  // namespace

TReportExplorer::TReportExplorer(reports::TReportStorage& storage, IMessageBoxes& boxes, IPrompts& prompts,
                                 TActions actions, QWidget* parent)
    : QDialog(parent), FStorage(storage), FBoxes(boxes), FPrompts(prompts), FActions(std::move(actions)) {
    setObjectName(QStringLiteral("ReportExplorer1"));
    setWindowTitle(QStringLiteral("Corvalis - Editor de Relatórios"));
    resize(600, 400);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds one toolbar action, names it so that it can be found by object name, and connects it to
    // a member slot. The slots take no argument, so the checked flag of triggered is dropped.
    auto button = [&](const QString& text, const char* name, void (TReportExplorer::*slot)()) {
        QAction* action = toolbar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    FNewFolder = button(QStringLiteral("Nova pasta"), "NewFolder", &TReportExplorer::NewFolder);
    FNewLayout = button(QStringLiteral("Novo"), "NewLayout", &TReportExplorer::NewLayout);
    FRename = button(QStringLiteral("Renomear"), "Rename", &TReportExplorer::RenameSelected);
    FDelete = button(QStringLiteral("Excluir"), "Delete", &TReportExplorer::DeleteSelected);
    FRestore = button(QStringLiteral("Restaurar"), "Restore", &TReportExplorer::RestoreSelected);
    FImport = button(QStringLiteral("Importar"), "Import", &TReportExplorer::ImportLayout);
    FExport = button(QStringLiteral("Exportar"), "Export", &TReportExplorer::ExportLayout);
    FOpen = button(QStringLiteral("Abrir"), "Open", &TReportExplorer::OpenSelected);
    FEdit = button(QStringLiteral("Editar"), "Edit", &TReportExplorer::EditSelected);
    FNewFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    FNewLayout->setShortcut(QKeySequence::New);
    FRename->setShortcut(QKeySequence(Qt::Key_F2));
    FDelete->setShortcut(QKeySequence::Delete);
    FOpen->setShortcut(QKeySequence::Open);
    FEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // An action whose callback was not supplied is hidden rather than disabled. The slots test the
    // callback again, because they can also be reached without the toolbar.
    FNewLayout->setVisible(bool(FActions.NewLayout));
    FOpen->setVisible(bool(FActions.Open));
    FEdit->setVisible(bool(FActions.Edit));

    FFolders = new QTreeWidget(this);
    FFolders->setObjectName(QStringLiteral("Folders"));
    FFolders->setHeaderLabel(QStringLiteral("Pastas"));
    FItems = new QTreeWidget(this);
    FItems->setObjectName(QStringLiteral("Items"));
    FItems->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Modificado")});
    FItems->setRootIsDecorated(false);
    FItems->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(FFolders);
    splitter->addWidget(FItems);
    splitter->setSizes({180, 420});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    // Connected only after both trees exist, because ShowItems and UpdateButtons read both of
    // them.
    connect(FFolders, &QTreeWidget::currentItemChanged, this, [this] { ShowItems(); });
    connect(FItems, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // CurrentItem reads the selection, not the current row, and the two can change separately in
    // Qt, so the buttons follow both signals.
    connect(FItems, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(FItems, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
}

// Returns false without showing anything when the storage reports a problem with its tables.
// Otherwise it blocks in exec until the dialog closes.
bool TReportExplorer::Execute(QString& error) {
    const std::string problem = FStorage.CheckTables();
    if (!problem.empty()) {
        error = Text(problem);
        return false;
    }
    Refresh();
    // Subtracting the centre of the dialog's own rectangle turns the parent's centre into the top
    // left corner that move expects.
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    exec();
    return true;
}

// Runs a storage action and shows the text of a std::exception in a message box. The rest of the
// action is skipped when it throws, and the false result tells callers not to move the selection
// to something that was not created or changed.
bool TReportExplorer::Guard(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        FBoxes.ShowMessage(this, Text(e.what()));
        return false;
    }
}

// Falls back to the top folder when no node is current, so a result other than the top folder
// means that currentItem() is not null. RenameSelected and DeleteSelected rely on this.
std::int64_t TReportExplorer::CurrentFolder() const {
    return FFolders->currentItem() ? IdOf(FFolders->currentItem()) : reports::TReportStorage::kTopFolder;
}

std::int64_t TReportExplorer::CurrentItem() const {
    const auto selected = FItems->selectedItems();
    return selected.isEmpty() ? -1 : IdOf(selected.front());
}

// The ids are read before Select clears the trees, so the same folder and item are chosen again if
// they still exist.
void TReportExplorer::Refresh() { Select(CurrentFolder(), CurrentItem()); }

// Rebuilds the folder tree from the storage, makes the folder current, lists its layouts and
// selects the item. An unknown folder id falls back to the top folder, and an item id that is not
// listed leaves nothing selected.
void TReportExplorer::Select(std::int64_t folderId, std::int64_t itemId) {
    Guard([&] {
        // Clearing and filling the tree would otherwise fire currentItemChanged and list layouts
        // for a half-built tree. ShowItems is called once by hand after the block ends.
        const QSignalBlocker block(FFolders);
        FFolders->clear();
        auto* top = new QTreeWidgetItem(FFolders, {QStringLiteral("Relatórios")});
        top->setData(0, kIdRole, QVariant::fromValue<qlonglong>(reports::TReportStorage::kTopFolder));
        std::map<std::int64_t, QTreeWidgetItem*> nodes{{reports::TReportStorage::kTopFolder, top}};
        // The storage may list a child before its parent, so passes repeat until one adds nothing.
        // With folder 7 inside 5 and 5 inside the top, listed as 7, 5: the first pass skips 7 and
        // adds 5, the second adds 7, the third adds nothing and ends the loop.
        auto folders = FStorage.Folders();
        // Parents before children; a folder whose parent is gone hangs at the top.
        for (bool added = true; added;) {
            added = false;
            for (const auto& f : folders) {
                if (nodes.count(f.FolderId) || !nodes.count(f.ParentId)) continue;
                auto* node = new QTreeWidgetItem(nodes[f.ParentId], {Text(f.Name)});
                node->setData(0, kIdRole, QVariant::fromValue<qlonglong>(f.FolderId));
                nodes[f.FolderId] = node;
                added = true;
            }
        }
        // What is left has a missing parent, descends from such a folder, or sits in a ring of
        // folders that name each other as parent. All of them are hung flat under the top node, so
        // a child of a lost folder appears beside it, not below it.
        for (const auto& f : folders) {
            if (nodes.count(f.FolderId)) continue;
            auto* node = new QTreeWidgetItem(top, {Text(f.Name)});
            node->setData(0, kIdRole, QVariant::fromValue<qlonglong>(f.FolderId));
            nodes[f.FolderId] = node;
        }
        auto* bin = new QTreeWidgetItem(FFolders, {QStringLiteral("Lixeira")});
        bin->setData(0, kIdRole, QVariant::fromValue<qlonglong>(kRecycleBin));
        // Registered like a folder so that Select(kRecycleBin) finds it below.
        nodes[kRecycleBin] = bin;
        FFolders->expandAll();
        FFolders->setCurrentItem(nodes.count(folderId) ? nodes[folderId] : top);
    });
    // Runs even when reading the folders failed; CurrentFolder then answers with the top folder.
    ShowItems();
    for (int i = 0; i < FItems->topLevelItemCount(); ++i) {
        if (IdOf(FItems->topLevelItem(i)) == itemId) {
            FItems->setCurrentItem(FItems->topLevelItem(i));
            FItems->topLevelItem(i)->setSelected(true);
        }
    }
    UpdateButtons();
}

// Fills the right-hand list for the current folder. The list is cleared first, so a storage error
// leaves it empty instead of showing the previous folder's layouts.
void TReportExplorer::ShowItems() {
    const QSignalBlocker block(FItems);
    FItems->clear();
    Guard([&] {
        const std::int64_t folder = CurrentFolder();
        std::vector<reports::TReportItem> items;
        if (folder == kRecycleBin) {
            items = FStorage.DeletedItems();
        } else {
            items = FStorage.Items(folder);
            // Layouts whose folder no longer exists would be unreachable in the tree, so the top
            // folder lists them too. Those that already carry the top folder's id came with Items
            // and are skipped, or they would appear twice.
            if (folder == reports::TReportStorage::kTopFolder)
                for (auto& orphan : FStorage.ItemsWithoutFolder())
                    if (orphan.FolderId != folder) items.push_back(std::move(orphan));
        }
        for (const auto& item : items) {
            auto* row = new QTreeWidgetItem(FItems, {Text(item.Name), QString::number(item.Size), Text(item.Modified)});
            row->setData(0, kIdRole, QVariant::fromValue<qlonglong>(item.ItemId));
        }
    });
    // The blocked signals did not update the buttons while the rows changed, so it is done here.
    UpdateButtons();
}

// Derives each action's state from the two selections. In the recycle bin with a layout selected,
// only Restore and Export are enabled; in the top folder with nothing selected, Rename and Delete
// are off because the top node is not a stored folder.
void TReportExplorer::UpdateButtons() {
    const bool inBin = CurrentFolder() == kRecycleBin;
    const bool item = CurrentItem() >= 0;
    const bool folder = CurrentFolder() != reports::TReportStorage::kTopFolder && !inBin;  // a folder of rel_folder
    FNewFolder->setEnabled(!inBin);
    FNewLayout->setEnabled(!inBin);
    FImport->setEnabled(!inBin);
    FRename->setEnabled(!inBin && (item || folder));
    FDelete->setEnabled(!inBin && (item || folder));
    FRestore->setVisible(inBin);
    FRestore->setEnabled(inBin && item);
    FExport->setEnabled(item);
    FOpen->setEnabled(item && !inBin);
    FEdit->setEnabled(item && !inBin);
}

// The new folder is created inside the current one and becomes current itself; a cancelled prompt
// changes nothing.
void TReportExplorer::NewFolder() {
    QString name;
    if (!FPrompts.AskText(this, QStringLiteral("Nova pasta"), QStringLiteral("Nome da pasta:"), name)) return;
    std::int64_t id = -1;
    if (Guard([&] { id = FStorage.NewFolder(name.trimmed().toStdString(), CurrentFolder()); })) Select(id);
}

void TReportExplorer::NewLayout() {
    if (!FActions.NewLayout) return;
    QString name;
    if (!FPrompts.AskText(this, QStringLiteral("Novo relatório"), QStringLiteral("Nome do relatório:"), name)) return;
    const std::int64_t folder = CurrentFolder();
    std::int64_t id = -1;
    const std::string trimmed = name.trimmed().toStdString();
    // The layout text is generated inside the guard, before NewItem is called, so a failure there
    // is shown and nothing is stored.
    if (Guard([&] { id = FStorage.NewItem(folder, trimmed, FActions.NewLayout(trimmed)); }))
        Select(folder, id);
}

// A selected layout takes precedence over its folder; the folder is renamed only when no layout is
// selected. The prompt starts from the present name.
void TReportExplorer::RenameSelected() {
    const std::int64_t item = CurrentItem(), folder = CurrentFolder();
    if (item < 0 && (folder == reports::TReportStorage::kTopFolder || folder == kRecycleBin)) return;
    QString name = item >= 0 ? FItems->selectedItems().front()->text(0) : FFolders->currentItem()->text(0);
    if (!FPrompts.AskText(this, QStringLiteral("Renomear"), QStringLiteral("Novo nome:"), name)) return;
    if (Guard([&] {
            if (item >= 0)
                FStorage.RenameItem(item, name.trimmed().toStdString());
            else
                FStorage.RenameFolder(folder, name.trimmed().toStdString());
        }))
        Select(folder, item);
}

// As with renaming, a selected layout goes first. It is only marked as deleted and can be
// restored, while a folder is removed by DeleteFolder.
void TReportExplorer::DeleteSelected() {
    const std::int64_t item = CurrentItem(), folder = CurrentFolder();
    if (item >= 0) {
        if (!FBoxes.AskYesNo(this, QStringLiteral("Excluir"),
                             QStringLiteral("Enviar \"%1\" para a lixeira?").arg(FItems->selectedItems().front()->text(0))))
            return;
        if (Guard([&] { FStorage.DeleteItem(item); })) Select(folder);
    } else if (folder != reports::TReportStorage::kTopFolder && folder != kRecycleBin) {
        if (!FBoxes.AskYesNo(this, QStringLiteral("Excluir"),
                             QStringLiteral("Excluir a pasta \"%1\"?").arg(FFolders->currentItem()->text(0))))
            return;
        // Taken from the tree before the deletion, since Select destroys these nodes. For a folder
        // whose stored parent is gone this is the top node it was hung under, so the selection
        // still lands on something visible.
        const std::int64_t parent = IdOf(FFolders->currentItem()->parent());
        if (Guard([&] { FStorage.DeleteFolder(folder); })) Select(parent);
    }
}

void TReportExplorer::RestoreSelected() {
    const std::int64_t item = CurrentItem();
    if (item < 0 || CurrentFolder() != kRecycleBin) return;
    // Stays in the recycle bin, so several layouts can be restored one after another.
    if (Guard([&] { FStorage.RestoreItem(item); })) Select(kRecycleBin);
}

// Stores a layout file as a new item in the current folder. A read failure or a refused check
// throws before NewItem, so id stays -1 and the selection is left alone.
void TReportExplorer::ImportLayout() {
    const QString file = FPrompts.OpenFileName(this, QStringLiteral("Importar layout"), kLayoutFilter);
    if (file.isEmpty()) return;
    const std::int64_t folder = CurrentFolder();
    std::int64_t id = -1;
    Guard([&] {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error("Não foi possível ler " + file.toStdString() + ": " + in.errorString().toStdString());
        const QByteArray bytes = in.readAll();
        // Built with an explicit length, so the bytes are stored unconverted and a zero byte would
        // not cut the text short.
        const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (FActions.Check) FActions.Check(text);
        // The name is the file name without its last extension: "vendas.norte.json" becomes
        // "vendas.norte".
        id = FStorage.NewItem(folder, QFileInfo(file).completeBaseName().toStdString(), text);
    });
    if (id >= 0) Select(folder, id);
}

// Writes the stored text to a chosen file. It has no recycle bin test, so a deleted layout can be
// exported too.
void TReportExplorer::ExportLayout() {
    const std::int64_t item = CurrentItem();
    if (item < 0) return;
    const QString file = FPrompts.SaveFileName(this, QStringLiteral("Exportar layout"),
                                               FItems->selectedItems().front()->text(0) + QStringLiteral(".json"),
                                               kLayoutFilter);
    if (file.isEmpty()) return;
    Guard([&] {
        const std::string text = FStorage.Template(item);
        QSaveFile out(file);  // written beside the file and renamed into place
        // A short write counts as a failure. Unless commit succeeds, QSaveFile discards what was
        // written and a file already at that path keeps its content.
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
            !out.commit())
            throw std::runtime_error("Não foi possível gravar " + file.toStdString() + ": " +
                                     out.errorString().toStdString());
    });
}

// Also reached by double-clicking a row, which ignores the state of the Open button, so the
// conditions are tested again here.
void TReportExplorer::OpenSelected() {
    const std::int64_t item = CurrentItem();
    if (item < 0 || CurrentFolder() == kRecycleBin || !FActions.Open) return;
    Guard([&] { FActions.Open(this, item); });
}

void TReportExplorer::EditSelected() {
    const std::int64_t item = CurrentItem();
    if (item < 0 || CurrentFolder() == kRecycleBin || !FActions.Edit) return;
    Guard([&] { FActions.Edit(this, item); });
    // Editing may have changed the listed size and modification time. The list is read again even
    // when the callback failed.
    Refresh();
}

}  // namespace app
