/*
 * Runs a data view's statement and steps through its rows. Open resolves the connection, binds the
 * parameters, opens the cursor under the view's database and reads the first row; Next then moves
 * on, and FHasRow tells whether the row is current. Database and report errors raised on the way
 * leave through Fail, which adds the view's name and path.
 */
#include "reports/engine/TDataViewCursor.h"

#include "data/EDatabaseError.h"
#include "data/ICursor.h"
#include "data/TConexao.h"
#include "pdf/core/EReportError.h"
#include "platform/text/AsciiCase.h"
#include "reports/engine/TDataSession.h"
#include "reports/engine/TParameterList.h"

namespace reports {

namespace {

// Turns a report value into a statement parameter. Booleans are bound as integers and currency as
// a floating number. Dates become text written by the connection's dialect, the flag telling
// whether the time is included.
data::TParam ParamOf(const TValue& v, const data::ISQLDialect& dialect) {
    switch (v.Kind()) {
        case TValue::TKind::Null: return data::TParam();
        case TValue::TKind::Text: return data::TParam(v.Bytes());
        case TValue::TKind::Blob: return data::TParam::Blob(v.Bytes());
        case TValue::TKind::Integer:
        case TValue::TKind::Boolean: return data::TParam(v.AsInteger());
        case TValue::TKind::Float:
        case TValue::TKind::Currency: return data::TParam(v.AsFloat());
        case TValue::TKind::Date: return data::TParam(dialect.DateParameterText(v.AsDateTime(), false));
        case TValue::TKind::DateTime: return data::TParam(dialect.DateParameterText(v.AsDateTime(), true));
    }
    return data::TParam();
}

// Makes a database current for the time a statement is opened, then puts
// the one before back.
class TDatabaseSwitch {
public:
    // The current database is read in the initialiser list, before the switch, since afterwards
    // the link would answer the new one. An empty name changes nothing, and the destructor then
    // has nothing to restore.
    TDatabaseSwitch(data::TConexao& conexao, const std::string& database)
        : FConexao(conexao), FPrevious(conexao.Database()) {
        if (!database.empty()) {
            FConexao.SetDatabase(database);
            FSwitched = true;
        }
    }
    ~TDatabaseSwitch() {
        if (!FSwitched) return;
        // The destructor may run while another exception is unwinding, where letting a second one
        // out would end the program.
        try {
            FConexao.SetDatabase(FPrevious);
        } catch (...) {
            // The link is gone: the next statement reports it.
        }
    }
    TDatabaseSwitch(const TDatabaseSwitch&) = delete;
    TDatabaseSwitch& operator=(const TDatabaseSwitch&) = delete;

private:
    data::TConexao& FConexao;
    std::string FPrevious;
    bool FSwitched = false;
};

}  // namespace

TDataViewCursor::TDataViewCursor(const TLayout::TDataView& view, const TParameterList& parameters,
                                 const TDataSession& session)
    : FView(view), FParameters(parameters), FSession(session) {}

TDataViewCursor::~TDataViewCursor() = default;

void TDataViewCursor::Fail(const std::string& what) const {
    throw pdf::EReportError("data view \"" + FView.Name + "\" (" + FView.Path + "): " + what);
}

void TDataViewCursor::Open() {
    // The old cursor and row go first, so a failed reopening leaves no row from the previous run.
    FCursor.reset();
    FHasRow = false;
    try {
        const TDataSession::TTarget target = FSession.Resolve(FView.Database);
        data::TConexao& conexao = target.Connection->Conexao();
        std::vector<data::TParam> params;
        // Values are bound by position, in the order of ParameterNames; a name listed twice is
        // bound twice.
        for (const auto& name : FView.ParameterNames)
            params.push_back(ParamOf(FParameters.GetItemForName(name).Value(), conexao.Dialect()));
        // Lives to the end of the try block, so the former database is back before the first row
        // is read, and also when OpenCursor raises.
        TDatabaseSwitch use(conexao, target.Database);
        FCursor = conexao.OpenCursor(FView.BoundSQL, params);
    } catch (const data::EDatabaseError& e) {
        Fail(e.what());
    } catch (const pdf::EReportError& e) {
        Fail(e.what());
    }
    // Stays outside the try block: Next reports through Fail itself, and the handler above would
    // catch that error and add the view's name a second time.
    Next();
}

bool TDataViewCursor::Next() {
    if (!FCursor) return FHasRow = false;
    try {
        FHasRow = FCursor->Next(FRow);
    } catch (const data::EDatabaseError& e) {
        // Cleared before raising, so a caller that catches the error does not take the old row for
        // a current one.
        FHasRow = false;
        Fail(e.what());
    }
    return FHasRow;
}

const std::vector<std::string>& TDataViewCursor::Columns() const {
    // Static because a reference is returned; it must outlive the call when no cursor is open.
    static const std::vector<std::string> kNone;
    return FCursor ? FCursor->Columns() : kNone;
}

int TDataViewCursor::FieldIndex(const std::string& name) const {
    const auto& columns = Columns();
    // With duplicate column names the first one wins.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (platform::SameTextIgnoringCase(columns[i], name)) return static_cast<int>(i);
    return -1;
}

}  // namespace reports
