#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace reports {
class TReportStorage;
}

namespace app {

class IMessageBoxes;
class IPrompts;

// The report explorer: the folders of rel_folder on the left, the layouts of
// the chosen folder on the right. New folder, rename, delete (a layout gets
// its `deleted` mark and waits in the recycle bin, where it can be restored;
// a folder must be empty), import and export of layout files, and opening a
// layout, which previews it. Modal; the poller's timer keeps firing while it
// is open.
class TReportExplorer : public QDialog {
    Q_OBJECT
public:
    // What opening (preview) and editing (designer) a layout do; the actions
    // are left out when not given.
    using TItemAction = std::function<void(QWidget* parent, std::int64_t itemId)>;
    // Checks an imported layout file's text; raises with the reason when it is not a layout.
    using TCheckLayout = std::function<void(const std::string& text)>;
    // The text of a new layout with this name.
    using TNewLayout = std::function<std::string(const std::string& name)>;

    struct TActions {
        TItemAction Open;
        TItemAction Edit;
        TCheckLayout Check;
        TNewLayout NewLayout;
    };

    TReportExplorer(reports::TReportStorage& storage, IMessageBoxes& boxes, IPrompts& prompts, TActions actions,
                    QWidget* parent = nullptr);

    // Checks the storage tables; false with the reason in `error`, else
    // shows the explorer modally and returns true when it closes.
    bool Execute(QString& error);

    // The folder tree's special nodes.
    static constexpr std::int64_t kRecycleBin = -2;

    // The folder shown on the right, and the layouts listed there.
    std::int64_t CurrentFolder() const;
    std::int64_t CurrentItem() const;
    QTreeWidget* Folders() const { return FFolders; }
    QTreeWidget* Items() const { return FItems; }

public slots:
    void Refresh();
    void NewFolder();
    void NewLayout();
    void RenameSelected();
    void DeleteSelected();
    void RestoreSelected();
    void ImportLayout();
    void ExportLayout();
    void OpenSelected();
    void EditSelected();
    // Selects a folder (kRecycleBin for the recycle bin) and an item in it.
    void Select(std::int64_t folderId, std::int64_t itemId = -1);

private:
    void ShowItems();
    void UpdateButtons();
    bool Guard(const std::function<void()>& action);

    reports::TReportStorage& FStorage;
    IMessageBoxes& FBoxes;
    IPrompts& FPrompts;
    TActions FActions;
    QTreeWidget* FFolders;
    QTreeWidget* FItems;
    QAction* FNewFolder;
    QAction* FNewLayout;
    QAction* FRename;
    QAction* FDelete;
    QAction* FRestore;
    QAction* FImport;
    QAction* FExport;
    QAction* FOpen;
    QAction* FEdit;
};

}  // namespace app
