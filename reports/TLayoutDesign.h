#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/TTextTable.h"

namespace reports {

class TDMRel;
class TReport;

// The report designer's side of one layout text: checked as it is typed
// (JSON syntax, the layout schema and the reader's own checks), its
// parameters and data views, a test of a data view's statement and a preview
// printed to a PDF file. It works on a report object of its own, made by the
// report module, so a job never touches the layout being edited, nor the
// designer a job's.
class TLayoutDesign {
public:
    // Where a text is not a layout: the JSON path of the fault ("bands.title.components[0].Font.Size",
    // "top level", or empty for a syntax error), what was wrong, and for a
    // syntax error its line and column (1-based; 0 when not known).
    struct TFault {
        std::string Path;
        std::string Message;
        int Line = 0;
        int Column = 0;
        std::string Text() const { return Path.empty() ? Message : Path + ": " + Message; }
    };
    struct TParameterInfo {
        std::string Name;
        std::string Type;     // "text", "integer", ...
        std::string Default;  // as text; empty when none
    };
    struct TDataViewInfo {
        std::string Name;
        std::string Database;
        std::string SQL;
    };
    // Parameter values by name, as texts; names the layout does not declare are ignored.
    using TValues = std::map<std::string, std::string>;

    explicit TLayoutDesign(TDMRel& dmRel);
    ~TLayoutDesign();
    TLayoutDesign(const TLayoutDesign&) = delete;
    TLayoutDesign& operator=(const TLayoutDesign&) = delete;

    // Loads the text when it is a layout; otherwise keeps the last layout that
    // was and answers the fault.
    std::optional<TFault> Check(const std::string& text);
    // Whether some text has checked out; the queries below are about the last one.
    bool HasLayout() const { return FReport != nullptr; }
    const std::string& LayoutText() const { return FText; }

    std::vector<TParameterInfo> Parameters() const;
    std::vector<TDataViewInfo> DataViews() const;

    // Runs a statement the way a data view of the layout would run (its
    // :Name references bound to the parameters' values, on the connection
    // the database name resolves to) and answers its first `maxRows` rows.
    // Raises with the reason: a reference to no parameter, a value that does
    // not convert, the database's error.
    TTextTable TestQuery(const std::string& database, const std::string& sql, const TValues& values,
                         std::size_t maxRows);
    // Prints the last layout with the values to the PDF file; answers the page count.
    int Print(const TValues& values, const std::string& pdfFile);

    // The text of a new layout named `name`: the five parameters of a request
    // and a title band.
    static std::string NewLayoutText(const std::string& name);
    // Raises ELayoutError when the text is not a layout.
    static void CheckText(const std::string& text);
    // The layout text with the statement of its data view `view` replaced
    // (written again with two-blank indentation). Raises ELayoutError when the
    // text is not JSON or has no such view.
    static std::string WithDataViewSQL(const std::string& text, const std::string& view, const std::string& sql);

    static constexpr const char* kSourceName = "layout";

private:
    void SetValues(const TValues& values);

    TDMRel& FDMRel;
    std::unique_ptr<TReport> FReport;
    std::string FText;
};

}  // namespace reports
