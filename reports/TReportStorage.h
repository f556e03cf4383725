#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {
class TConexao;
}

namespace reports {

// A folder of rel_folder.
struct TReportFolder {
    std::int64_t FolderId = 0;
    std::string Name;
    std::int64_t ParentId = 0;
};

// A stored item of rel_item, without its template.
struct TReportItem {
    std::int64_t ItemId = 0;
    std::int64_t FolderId = 0;
    std::string Name;
    std::int64_t Size = 0;
    int Type = 0;
    std::string Modified;
    bool Deleted = false;
};

// The folders and layouts of CV_Principal's rel_folder and rel_item as the
// report explorer shows and changes them, on the shared connection. Deleting
// a layout only sets its `deleted` mark (the report job then treats it as
// missing); a folder is removed only when nothing live is in it. Names hold
// at most 60 characters and are unique among the live entries of a folder.
class TReportStorage {
public:
    // Folders at the top have this parent, and layouts at the top this folder.
    static constexpr std::int64_t kTopFolder = 0;
    // The item type of report layouts.
    static constexpr int kLayoutType = 1;
    static constexpr std::size_t kNameSize = 60;

    explicit TReportStorage(data::TConexao& Conexao) : FConexao(Conexao) {}

    // The explorer's check of its settings: both tables answer with the
    // columns it maps. The error text when they do not, empty when they do.
    std::string CheckTables();

    std::vector<TReportFolder> Folders();
    // The live items of a folder (deleted ones too when `deleted`), by name.
    std::vector<TReportItem> Items(std::int64_t folderId);
    std::vector<TReportItem> DeletedItems();
    // Items whose folder is not (or no longer) in rel_folder.
    std::vector<TReportItem> ItemsWithoutFolder();
    std::optional<TReportItem> Item(std::int64_t itemId);

    std::int64_t NewFolder(const std::string& name, std::int64_t parentId);
    void RenameFolder(std::int64_t folderId, const std::string& name);
    // Raises when the folder holds folders or live items.
    void DeleteFolder(std::int64_t folderId);

    // A new layout item; returns its item_id.
    std::int64_t NewItem(std::int64_t folderId, const std::string& name, const std::string& layout);
    void RenameItem(std::int64_t itemId, const std::string& name);
    void DeleteItem(std::int64_t itemId);
    void RestoreItem(std::int64_t itemId);
    // rel_item.template of the item.
    std::string Template(std::int64_t itemId);
    // Writes the layout into rel_item.template with its size and the time.
    void SaveTemplate(std::int64_t itemId, const std::string& layout);

private:
    std::string Table(const char* name) const;
    void CheckName(const std::string& name, const char* what) const;
    void RequireUniqueItemName(std::int64_t folderId, const std::string& name, std::int64_t exceptItem);
    std::vector<TReportItem> SelectItems(const std::string& where, std::vector<std::int64_t> values);

    data::TConexao& FConexao;
};

}  // namespace reports
