#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/TField.h"
#include "pdf/core/TPage.h"
#include "platform/Clock.h"
#include "reports/engine/IPageSource.h"
#include "reports/engine/TLayout.h"
#include "reports/engine/TRichText.h"
#include "reports/engine/TValue.h"

namespace pdf {
class TPDFSettings;
}

namespace reports {

class TDataSession;
class TDataViewCursor;
class TParameterList;
class TTextMeasurer;

// Lays a report's bands out into pages of draw commands, one page at a time
// as the device asks for them: the rows of the detail band's data view are
// read one by one, band heights grow with their text, pages break when a
// band does not fit, page and column headers (and group headers that ask for
// it) repeat on every page, groups that keep together move whole to the next
// page. Memory does not grow with the number of pages.
//
// Print order on a page: page header, the title (first page only), column
// header, then group headers, detail rows and group footers, the summary
// after the last row; the page footer sits at the bottom margin.
class TReportEngine : public IPageSource {
public:
    struct TOptions {
        std::string Device = "PDF";
        platform::TLocalDateTime PrintTime;
        // The report's page count, known after a counting pass; 0 when unknown.
        int PageCount = 0;
        // A counting pass: pages are laid out and counted, no draw command is made.
        bool Counting = false;
    };

    TReportEngine(const TLayout& layout, const TParameterList& parameters, const TDataSession& session,
                  const pdf::TPDFSettings& settings, TOptions options);
    ~TReportEngine() override;
    TReportEngine(const TReportEngine&) = delete;
    TReportEngine& operator=(const TReportEngine&) = delete;

    const std::string& Device() const override { return FOptions.Device; }
    const pdf::TPDFSettings& PDFSettings() const override { return FSettings; }
    pdf::TPage* NextPage() override;

    // Runs the whole layout without handing pages out; answers the page count.
    int Run();
    int PagesMade() const { return FPageNo; }

private:
    // One printed thing of a band instance, ready except for what depends on
    // the page it lands on.
    struct TItem {
        const TLayoutComponent* Component = nullptr;
        std::int32_t Top = 0;     // from the band instance's top
        std::int32_t Height = 0;  // after growing
        std::string Text;
        std::vector<std::string> Lines;  // memos
        TValue Value;                    // fields, check boxes, bar codes, images
        TRichText Rich;
    };
    // What placing a band instance changes in the running totals.
    struct TAccumulation {
        int Accumulator = -1;
        TValue Value;
        bool Counted = false;  // the row counts (for count and average)
    };
    struct TBandInstance {
        const TLayout::TBand* Band = nullptr;
        std::int32_t Height = 0;
        std::vector<TItem> Items;
        std::vector<TAccumulation> Adds;
        int ResetGroup = -1;  // a group header: its group's totals (and inner ones) start again
        int HeaderOf = -1;    // the group whose header this is
    };
    struct TAccumulator {
        const TLayoutComponent* Component = nullptr;
        int Scope = -1;  // -1 report, -2 page, else the group's index
        std::int64_t Count = 0;
        std::int64_t IntegerSum = 0;  // integers and currency (ten-thousandths)
        double FloatSum = 0;
        std::optional<TValue> Minimum, Maximum;
        TValue::TKind Kind = TValue::TKind::Null;
        void Reset();
    };
    // The row a band is filled from, for each data view.
    struct TRowContext {
        const std::vector<data::TField>* DetailRow = nullptr;
    };
    enum class TPhase { Start, Rows, End, Done };

    void Step();
    void OpenViews();
    void CheckFields();

    TBandInstance MakeInstance(const TLayout::TBand& band, const TRowContext& rows);
    TItem MakeItem(const TLayoutComponent& c, const TRowContext& rows);
    TValue FieldValue(const TLayoutComponent& c, const TRowContext& rows) const;
    std::string Evaluate(const TItem& item);

    void Place(TBandInstance instance);
    void PlaceNow(TBandInstance& instance);
    // Cuts an instance taller than `room` (the whole body of an empty page)
    // between the lines of its memos: `first` keeps what fits, `rest` the
    // remainder from its top. False (and nothing changed) when nothing goes on.
    bool Split(TBandInstance& first, std::int32_t room, TBandInstance& rest);
    // A memo across `room` keeps the lines that fit above it, the last one marked as cut.
    void KeepLinesThatFit(TItem& item, std::int32_t room);
    std::size_t LinesThatFit(const TItem& item, std::int32_t height);
    std::int32_t MemoHeight(const TItem& item, std::size_t lines);
    void FlushKept(bool whole);
    void Emit(const TBandInstance& instance, std::int32_t top);
    void EmitItem(const TItem& item, std::int32_t left, std::int32_t top);
    void EmitRichText(const TItem& item, std::int32_t left, std::int32_t top);
    void Apply(const TBandInstance& instance);

    void StartPage();
    void FinishPage();
    void NewPage();
    std::int32_t BodyBottom() const;
    bool PageBodyEmpty() const { return FY == FBodyTop; }

    std::vector<std::string> GroupKeys(const std::vector<data::TField>& row) const;
    void OpenGroups(std::size_t from, const TRowContext& rows);
    void CloseGroups(std::size_t downTo, const TRowContext& rows);

    const TLayout& FLayout;
    const TParameterList& FParameters;
    const TDataSession& FSession;
    const pdf::TPDFSettings& FSettings;
    TOptions FOptions;
    std::unique_ptr<TTextMeasurer> FMeasurer;

    std::map<std::string, std::unique_ptr<TDataViewCursor>> FViews;  // by lower-case name
    TDataViewCursor* FDetail = nullptr;
    std::vector<int> FGroupFields;  // column of each group's field in the detail view

    TPhase FPhase = TPhase::Start;
    std::vector<data::TField> FPreviousRow;
    std::vector<std::string> FPreviousKeys;
    bool FHadRows = false;

    std::vector<TAccumulator> FAccumulators;
    std::map<const TLayoutComponent*, int> FAccumulatorOf;

    std::unique_ptr<pdf::TPage> FPage;
    std::deque<std::unique_ptr<pdf::TPage>> FReady;
    std::unique_ptr<pdf::TPage> FHandedOut;
    int FPageNo = 0;
    std::int32_t FY = 0;
    std::int32_t FBodyTop = 0;
    bool FPlacingHeaders = false;
    bool FPlacingTitle = false;  // the pages a title goes on to

    // Group state: whether each group is open and its last header, to repeat.
    std::vector<bool> FGroupOpen;
    std::vector<std::optional<TBandInstance>> FGroupHeader;
    std::vector<bool> FHeaderPrinted;  // the open group's header is on a page already
    // Instances held back while a group that keeps together is open.
    int FKeepGroup = -1;
    std::vector<TBandInstance> FKept;
    std::int64_t FKeptHeight = 0;
};

}  // namespace reports
