/*
 * Keeps the report explorer's folders and layouts in two database tables, with one short-lived
 * query object per statement on a connection owned by the caller. The listing methods share
 * SelectItems, which turns rows into TReportItem without loading the layout itself; Template and
 * SaveTemplate move that separately. Changes to names pass CheckName, and those to items also
 * RequireUniqueItemName, before anything is written. Refusals meant for the user are raised as
 * platform::Exception with a Portuguese message.
 */
#include "reports/TReportStorage.h"

#include "data/EDatabaseError.h"
#include "data/TQuery.h"
#include "platform/Exception.h"
#include "platform/text/Unicode.h"

namespace reports {

namespace {

// Wraps ids as query parameters in the order given, which must be the order of the question marks
// in the SQL.
std::vector<data::TParam> Params(const std::vector<std::int64_t>& values) {
    std::vector<data::TParam> params;
    for (auto v : values) params.emplace_back(v);
    return params;
}

// SelectItems reads these columns by position, so a change of order here needs the same change
// there. The template is left out to keep listings from fetching each layout's bytes.
const char* const kItemColumns = "item_id, folder_id, item_name, item_size, item_type, modified, [deleted]";

}  // namespace

std::string TReportStorage::Table(const char* name) const { return FConexao.Dialect().PrincipalTable(name); }

// Refuses a name that is empty or holds only spaces and tabs. `what` completes the message with
// the kind of thing being named, such as "da pasta".
void TReportStorage::CheckName(const std::string& name, const char* what) const {
    if (name.find_first_not_of(" \t") == std::string::npos)
        throw platform::Exception(std::string("O nome ") + what + " n\xC3\xA3o pode ficar vazio");
    // The limit counts code points, not UTF-8 bytes: "ção" is 3 characters though it takes 5
    // bytes, so accented names get the full 60.
    if (platform::Utf8ToUtf32(name).size() > kNameSize)
        throw platform::Exception(std::string("O nome ") + what + " tem mais de 60 caracteres");
}

// Opens both tables with a condition no row meets, so only their existence and columns are tested.
// The first failure ends the check and its text is returned instead of raised, which lets the
// caller show it.
std::string TReportStorage::CheckTables() {
    try {
        data::TQuery folders(FConexao);
        folders.SetSQL("SELECT folder_id, folder_name, parent_id FROM " + Table("rel_folder") + " WHERE 1 = 0");
        folders.Open();
        data::TQuery items(FConexao);
        items.SetSQL(std::string("SELECT ") + kItemColumns + ", template FROM " + Table("rel_item") + " WHERE 1 = 0");
        items.Open();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::vector<TReportFolder> TReportStorage::Folders() {
    data::TQuery q(FConexao);
    q.SetSQL("SELECT folder_id, folder_name, parent_id FROM " + Table("rel_folder") + " ORDER BY folder_name");
    q.Open();
    std::vector<TReportFolder> folders;
    // A folder stored with a null parent is reported under kTopFolder, so callers need to handle
    // only one form of top-level folder.
    for (; !q.Eof(); q.Next())
        folders.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(),
                           q.Fields(2).IsNull() ? kTopFolder : q.Fields(2).AsInteger()});
    return folders;
}

// Runs the one item query behind the listings and Item. `where` becomes part of the SQL text, so
// it must be built from fixed text and table names only; anything variable goes through `values`,
// one for each question mark.
std::vector<TReportItem> TReportStorage::SelectItems(const std::string& where, std::vector<std::int64_t> values) {
    data::TQuery q(FConexao);
    q.SetSQL(std::string("SELECT ") + kItemColumns + " FROM " + Table("rel_item") + " WHERE " + where +
             " ORDER BY item_name");
    q.SetParams(Params(values));
    q.Open();
    std::vector<TReportItem> items;
    for (; !q.Eof(); q.Next()) {
        TReportItem item;
        item.ItemId = q.Fields(0).AsInteger();
        // Null numbers become plain defaults: a null folder_id reads as kTopFolder, a null size or
        // type as 0.
        item.FolderId = q.Fields(1).IsNull() ? kTopFolder : q.Fields(1).AsInteger();
        item.Name = q.Fields(2).AsString();
        item.Size = q.Fields(3).IsNull() ? 0 : q.Fields(3).AsInteger();
        item.Type = q.Fields(4).IsNull() ? 0 : static_cast<int>(q.Fields(4).AsInteger());
        item.Modified = q.Fields(5).AsString();
        // The column holds the time of deletion, so any value in it means deleted and only null
        // means live.
        item.Deleted = !q.Fields(6).IsNull();
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<TReportItem> TReportStorage::Items(std::int64_t folderId) {
    return SelectItems("folder_id = ? AND [deleted] IS NULL", {folderId});
}

std::vector<TReportItem> TReportStorage::DeletedItems() { return SelectItems("[deleted] IS NOT NULL", {}); }

// The null test stands apart because in SQL a null folder_id compared with NOT IN gives unknown,
// not true, and such items would drop out of the list.
std::vector<TReportItem> TReportStorage::ItemsWithoutFolder() {
    return SelectItems("[deleted] IS NULL AND (folder_id IS NULL OR folder_id NOT IN (SELECT folder_id FROM " +
                           Table("rel_folder") + "))",
                       {});
}

// Finds deleted items as well, since the condition looks at the id alone; RestoreItem depends on
// this.
std::optional<TReportItem> TReportStorage::Item(std::int64_t itemId) {
    auto items = SelectItems("item_id = ?", {itemId});
    if (items.empty()) return std::nullopt;
    return items.front();
}

std::int64_t TReportStorage::NewFolder(const std::string& name, std::int64_t parentId) {
    CheckName(name, "da pasta");
    data::TQuery q(FConexao);
    // The INSERT and the dialect's identity query travel as one command, so the new id comes back
    // as the first column of the first result row. No row means the id is unknown, and that
    // raises.
    q.SetSQL("INSERT INTO " + Table("rel_folder") + " (folder_name, parent_id) VALUES (?, ?); " +
             FConexao.Dialect().LastIdentity());
    q.SetParams({name, data::TParam(parentId)});
    q.ExecSQL();
    if (q.Result().Rows.empty()) throw data::EDatabaseError("the new folder's folder_id was not returned");
    return q.Result().Rows[0][0].AsInteger();
}

void TReportStorage::RenameFolder(std::int64_t folderId, const std::string& name) {
    CheckName(name, "da pasta");
    data::TQuery q(FConexao);
    q.SetSQL("UPDATE " + Table("rel_folder") + " SET folder_name = ? WHERE folder_id = ?");
    q.SetParams({name, data::TParam(folderId)});
    q.ExecSQL();
}

// Counts subfolders and live items in one query and refuses when either is above 0. Items marked
// deleted do not hold the folder back: if folder 7 contains only the deleted item 12, both counts
// are 0 and the folder goes, and item 12, once restored, is listed by ItemsWithoutFolder.
void TReportStorage::DeleteFolder(std::int64_t folderId) {
    data::TQuery q(FConexao);
    q.SetSQL("SELECT (SELECT count(*) FROM " + Table("rel_folder") + " WHERE parent_id = ?), (SELECT count(*) FROM " +
             Table("rel_item") + " WHERE folder_id = ? AND [deleted] IS NULL)");
    q.SetParams(Params({folderId, folderId}));
    q.Open();
    if (q.Fields(0).AsInteger() > 0 || q.Fields(1).AsInteger() > 0)
        throw platform::Exception("A pasta n\xC3\xA3o est\xC3\xA1 vazia: exclua antes as pastas e os relat\xC3\xB3rios dela");
    data::TQuery del(FConexao);
    del.SetSQL("DELETE FROM " + Table("rel_folder") + " WHERE folder_id = ?");
    del.SetParams(Params({folderId}));
    del.ExecSQL();
}

// Raises when another live item of the folder has this name. `exceptItem` is the item being
// renamed or restored, which must not clash with itself; NewItem passes -1 because its item has no
// id yet.
void TReportStorage::RequireUniqueItemName(std::int64_t folderId, const std::string& name, std::int64_t exceptItem) {
    data::TQuery q(FConexao);
    q.SetSQL("SELECT count(*) FROM " + Table("rel_item") +
             " WHERE folder_id = ? AND item_name = ? AND item_id <> ? AND [deleted] IS NULL");
    q.SetParams({data::TParam(folderId), name, data::TParam(exceptItem)});
    q.Open();
    if (q.Fields(0).AsInteger() > 0)
        throw platform::Exception("J\xC3\xA1 existe um relat\xC3\xB3rio chamado \"" + name + "\" nesta pasta");
}

std::int64_t TReportStorage::NewItem(std::int64_t folderId, const std::string& name, const std::string& layout) {
    CheckName(name, "do relat\xC3\xB3rio");
    RequireUniqueItemName(folderId, name, -1);
    data::TQuery q(FConexao);
    q.SetSQL("INSERT INTO " + Table("rel_item") +
             " (folder_id, item_name, item_size, item_type, modified, template) VALUES (?, ?, ?, ?, " +
             FConexao.Dialect().CurrentDateTime() + ", ?); " + FConexao.Dialect().LastIdentity());
    // Five parameters fill six columns, because `modified` is written by the dialect's date
    // expression inside the SQL. The size is the layout's length in bytes.
    q.SetParams({data::TParam(folderId), name, data::TParam(static_cast<std::int64_t>(layout.size())),
                 data::TParam(kLayoutType), data::TParam::Blob(layout)});
    q.ExecSQL();
    if (q.Result().Rows.empty()) throw data::EDatabaseError("the new item's item_id was not returned");
    return q.Result().Rows[0][0].AsInteger();
}

void TReportStorage::RenameItem(std::int64_t itemId, const std::string& name) {
    CheckName(name, "do relat\xC3\xB3rio");
    // The stored item is read first because the name must be unique in its folder, which the
    // caller does not pass.
    auto item = Item(itemId);
    if (!item) throw platform::Exception("O relat\xC3\xB3rio " + std::to_string(itemId) + " n\xC3\xA3o existe mais");
    RequireUniqueItemName(item->FolderId, name, itemId);
    data::TQuery q(FConexao);
    q.SetSQL("UPDATE " + Table("rel_item") + " SET item_name = ? WHERE item_id = ?");
    q.SetParams({name, data::TParam(itemId)});
    q.ExecSQL();
}

void TReportStorage::DeleteItem(std::int64_t itemId) {
    data::TQuery q(FConexao);
    // The test for a null mark keeps the time of the first deletion: deleting the same item again
    // changes no row and raises nothing.
    q.SetSQL("UPDATE " + Table("rel_item") + " SET [deleted] = " + FConexao.Dialect().CurrentDateTime() +
             " WHERE item_id = ? AND [deleted] IS NULL");
    q.SetParams(Params({itemId}));
    q.ExecSQL();
}

void TReportStorage::RestoreItem(std::int64_t itemId) {
    auto item = Item(itemId);
    if (!item) throw platform::Exception("O relat\xC3\xB3rio " + std::to_string(itemId) + " n\xC3\xA3o existe mais");
    // Another item may have taken the name while this one was deleted, so the name is checked
    // again before the mark is cleared.
    RequireUniqueItemName(item->FolderId, item->Name, itemId);
    data::TQuery q(FConexao);
    q.SetSQL("UPDATE " + Table("rel_item") + " SET [deleted] = NULL WHERE item_id = ?");
    q.SetParams(Params({itemId}));
    q.ExecSQL();
}

std::string TReportStorage::Template(std::int64_t itemId) {
    data::TQuery q(FConexao);
    q.SetSQL("SELECT template FROM " + Table("rel_item") + " WHERE item_id = ?");
    q.SetParams(Params({itemId}));
    q.Open();
    if (q.Eof()) throw platform::Exception("O relat\xC3\xB3rio " + std::to_string(itemId) + " n\xC3\xA3o existe mais");
    return q.Fields(0).AsBytes();
}

void TReportStorage::SaveTemplate(std::int64_t itemId, const std::string& layout) {
    data::TQuery q(FConexao);
    // Layout, size and time change in a single UPDATE, so a reader of the row does not find a new
    // layout with the old size.
    q.SetSQL("UPDATE " + Table("rel_item") + " SET template = ?, item_size = ?, modified = " +
             FConexao.Dialect().CurrentDateTime() + " WHERE item_id = ?");
    q.SetParams({data::TParam::Blob(layout), data::TParam(static_cast<std::int64_t>(layout.size())),
                 data::TParam(itemId)});
    q.ExecSQL();
    // An UPDATE that matches no row is not a database error, so a vanished item shows only as a
    // count of 0. If no count is reported, the save is taken as done.
    if (!q.Result().RowsAffected.empty() && q.Result().RowsAffected.front() == 0)
        throw platform::Exception("O relat\xC3\xB3rio " + std::to_string(itemId) + " n\xC3\xA3o existe mais");
}

}  // namespace reports
