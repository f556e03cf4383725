#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/TField.h"
#include "reports/engine/TLayout.h"

namespace data {
class ICursor;
}

namespace reports {

class TDataSession;
class TParameterList;

// The rows of one data view while a report runs: the view's statement runs
// on the connection its database name resolves to, with the parameters it
// refers to bound as values, and its rows are read one at a time.
class TDataViewCursor {
public:
    TDataViewCursor(const TLayout::TDataView& view, const TParameterList& parameters, const TDataSession& session);
    ~TDataViewCursor();
    TDataViewCursor(const TDataViewCursor&) = delete;
    TDataViewCursor& operator=(const TDataViewCursor&) = delete;

    // Runs the statement and reads the first row. Raises pdf::EReportError
    // naming the view and its place in the layout when the statement fails.
    void Open();
    // Moves to the next row; false (and no current row) after the last.
    bool Next();
    bool HasRow() const { return FHasRow; }
    const std::vector<data::TField>& Row() const { return FRow; }
    const std::vector<std::string>& Columns() const;
    // The column's position (ASCII case ignored); -1 when the view has no such field.
    int FieldIndex(const std::string& name) const;
    const TLayout::TDataView& View() const { return FView; }

private:
    [[noreturn]] void Fail(const std::string& what) const;

    const TLayout::TDataView& FView;
    const TParameterList& FParameters;
    const TDataSession& FSession;
    std::unique_ptr<data::ICursor> FCursor;
    std::vector<data::TField> FRow;
    bool FHasRow = false;
};

}  // namespace reports
