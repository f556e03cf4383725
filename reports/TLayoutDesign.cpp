/*
 * Keeps one checked layout at a time for the designer. Check loads typed text into a report and,
 * if that works, keeps report and text together as the state that Parameters, DataViews, TestQuery
 * and Print use. The last two put the given values into that report before running anything, and
 * refuse to run until some text has checked out. The static helpers touch none of this state: they
 * validate, rewrite or create layout text directly.
 */
#include "reports/TLayoutDesign.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>

#include "pdf/core/EReportError.h"
#include "pdf/core/TPDFSettings.h"
#include "reports/TDMRel.h"
#include "reports/engine/ELayoutError.h"
#include "reports/engine/TDataViewCursor.h"
#include "reports/engine/TLayoutReader.h"
#include "reports/engine/TReport.h"
#include "reports/engine/TSqlParameters.h"

namespace reports {

namespace {

// "layout: bands.title: what" as path and what; a syntax error's place from its text.
TLayoutDesign::TFault FaultOf(const std::string& what) {
    TLayoutDesign::TFault fault;
    std::string rest = what;
    const std::string prefix = std::string(TLayoutDesign::kSourceName) + ": ";
    if (rest.rfind(prefix, 0) == 0) rest = rest.substr(prefix.size());
    // A path may hold no blank or colon, "top level" excepted. "layout: bands.title: unknown
    // member" becomes path "bands.title" and message "unknown member", while a sentence with a
    // colon further on stays whole as the message.
    static const std::regex kPath(R"(^((?:top level|[A-Za-z_$][^\s:]*)): (.*)$)");
    std::smatch m;
    if (std::regex_match(rest, m, kPath) && rest.find("syntax error") != 0) {
        fault.Path = m[1];
        fault.Message = m[2];
    } else {
        fault.Message = rest;
    }
    static const std::regex kPlace(R"(line (\d+), column (\d+))");
    if (std::regex_search(fault.Message, m, kPlace)) {
        fault.Line = std::atoi(m[1].str().c_str());
        fault.Column = std::atoi(m[2].str().c_str());
    }
    return fault;
}

std::string CellText(const data::TField& field) {
    // A blob is shown by its size, so a three-byte value reads "(binário, 3 bytes)" and raw bytes
    // never reach the text table.
    if (field.Type() == data::TField::TType::Blob)
        return "(bin\xC3\xA1rio, " + std::to_string(field.AsBytes().size()) + " bytes)";
    return field.AsString();
}

}  // namespace

TLayoutDesign::TLayoutDesign(TDMRel& dmRel) : FDMRel(dmRel) {}

TLayoutDesign::~TLayoutDesign() = default;

void TLayoutDesign::CheckText(const std::string& text) {
    // The reader needs settings to fill; they are dropped here, as only an exception from Read
    // matters.
    pdf::TPDFSettings settings;
    TLayoutReader(kSourceName, ".").Read(text, settings);
}

std::optional<TLayoutDesign::TFault> TLayoutDesign::Check(const std::string& text) {
    // The text goes into a fresh report that replaces FReport only after loading has succeeded. A
    // fault therefore leaves FReport and FText as the matching pair they were.
    auto report = FDMRel.NewReport();
    try {
        report->LoadFromString(text, kSourceName);
    } catch (const pdf::EReportError& e) {
        return FaultOf(e.what());
    } catch (const std::exception& e) {
        return FaultOf(e.what());
    }
    FReport = std::move(report);
    FText = text;
    return std::nullopt;
}

std::vector<TLayoutDesign::TParameterInfo> TLayoutDesign::Parameters() const {
    std::vector<TParameterInfo> list;
    if (!FReport) return list;
    for (const auto& p : FReport->Layout().Parameters)
        list.push_back({p.Name, DataTypeName(p.Type), p.Default.value_or(std::string())});
    return list;
}

std::vector<TLayoutDesign::TDataViewInfo> TLayoutDesign::DataViews() const {
    std::vector<TDataViewInfo> list;
    if (!FReport) return list;
    for (const auto& v : FReport->Layout().DataViews) list.push_back({v.Name, v.Database, v.SQL});
    return list;
}

// Uses FReport without a check, so callers must have made sure it is set. A parameter missing from
// the values is not reset and keeps what an earlier call gave it.
void TLayoutDesign::SetValues(const TValues& values) {
    for (const auto& [name, text] : values)
        if (TParameter* parameter = FReport->Parameters().Find(name)) parameter->SetAsText(text);
}

TTextTable TLayoutDesign::TestQuery(const std::string& database, const std::string& sql, const TValues& values,
                                    std::size_t maxRows) {
    if (!FReport) throw ELayoutError("the layout has errors: correct them before testing its statements");
    SetValues(values);
    TLayout::TDataView view;
    view.Name = "consulta";
    view.Database = database;
    view.SQL = sql;
    // Bind takes the names out of the statement, and the cursor needs its SQL and names together.
    // A ? written by hand would have no name to take a value from, so it is refused.
    const auto bound = TSqlParameters::Bind(sql);
    if (bound.OwnMarkers > 0) throw ELayoutError("the statement has ? markers of its own: refer to parameters as :Name");
    for (const auto& name : bound.Names)
        if (!FReport->Parameters().Find(name))
            throw ELayoutError("the statement refers to :" + name + ", which is not a parameter of the layout");
    view.BoundSQL = bound.SQL;
    view.ParameterNames = bound.Names;
    TDataViewCursor cursor(view, FReport->Parameters(), FDMRel.Session());
    cursor.Open();
    TTextTable table;
    table.Columns = cursor.Columns();
    // The limit is tested before a row is copied: with maxRows 2 and five rows, two are kept. With
    // 0 the table has its columns only.
    for (; cursor.HasRow() && table.Rows.size() < maxRows; cursor.Next()) {
        std::vector<std::string> row;
        for (const auto& field : cursor.Row()) row.push_back(CellText(field));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

int TLayoutDesign::Print(const TValues& values, const std::string& pdfFile) {
    if (!FReport) throw ELayoutError("the layout has errors: correct them to see it");
    SetValues(values);
    FReport->AllowPrintToFile = true;
    FReport->DeviceType = "PDF";
    FReport->ShowPrintDialog = false;
    FReport->TextFileName = pdfFile;
    return FReport->Print();
}

std::string TLayoutDesign::WithDataViewSQL(const std::string& text, const std::string& view, const std::string& sql) {
    // The ordered JSON type keeps members in the order they were written, so replacing one
    // statement does not shuffle the rest of the layout.
    nlohmann::ordered_json layout;
    try {
        layout = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw ELayoutError(std::string("the layout is not valid JSON: ") + e.what());
    }
    auto views = layout.find("dataViews");
    if (views != layout.end() && views->is_array())
        for (auto& v : *views)
            if (v.is_object() && v.value("name", std::string()) == view) {
                // Only the first view of that name is changed, and a view without "sql" gains one.
                v["sql"] = sql;
                return layout.dump(2) + "\n";
            }
    throw ELayoutError("the layout has no data view named " + view);
}

std::string TLayoutDesign::NewLayoutText(const std::string& name) {
    // The JSON library makes an object of a brace list whose elements are all pairs starting with
    // a string, and an array of other lists. Style is thus an array of one text.
    nlohmann::ordered_json title = {{"type", "label"}, {"text", name},       {"left", 0},
                                    {"top", 0},        {"width", 150000},    {"height", 8000},
                                    {"Font", {{"Name", "Arial"}, {"Size", 14}, {"Style", {"fsBold"}}}}};
    // TReportConsulta::Generate sets these same five parameters by name, so a rename has to be
    // made in both places.
    nlohmann::ordered_json layout = {
        {"formatVersion", 1},
        {"name", name},
        {"parameters",
         {{{"name", "Ordem_Fila"}, {"type", "integer"}},
          {{"name", "Fone_Contato"}, {"type", "text"}},
          {{"name", "Rotina_Origem"}, {"type", "text"}},
          {{"name", "Ordem_Registro"}, {"type", "integer"}},
          {{"name", "Filtro"}, {"type", "text"}}}},
        {"dataViews", nlohmann::ordered_json::array()},
        {"bands", {{"title", {{"height", 12000}, {"components", {title}}}}}}};
    return layout.dump(2) + "\n";
}

}  // namespace reports
