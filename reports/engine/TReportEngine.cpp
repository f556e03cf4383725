/*
 * Lays a report's bands out into pages, one page at a time as they are asked for. NextPage drives
 * Step through its phases until a finished page is queued. Each detail row becomes band instances
 * in MakeInstance, which Place either holds back for a group kept together or passes to PlaceNow,
 * where pages are broken and tall bands split. Totals are updated by Apply just before Emit turns
 * the items into draw commands, so that order must stay. A counting run takes the same page breaks
 * but makes no pages and no totals.
 */
#include "reports/engine/TReportEngine.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/EReportError.h"
#include "pdf/core/TDrawCalc.h"
#include "pdf/core/TDrawCheckBox.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TDrawVar.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/text/TPDFRendererWrappedText.h"
#include "platform/text/AsciiCase.h"
#include "reports/engine/EConvertError.h"
#include "reports/engine/TBarCode.h"
#include "reports/engine/TDataSession.h"
#include "reports/engine/TDataViewCursor.h"
#include "reports/engine/TDisplayFormat.h"
#include "reports/engine/TParameterList.h"
#include "reports/engine/TRichTextLayout.h"
#include "reports/engine/TTextMeasurer.h"

namespace reports {

using Kind = TLayoutComponent::TKind;
using TVariable = TLayoutComponent::TVariable;
using TFunction = TLayoutComponent::TFunction;

namespace {

// Both are negative, below any group index, so the reset at a group header, which takes scopes
// from that group's index up, leaves report and page totals alone.
constexpr int kReportScope = -1;
constexpr int kPageScope = -2;
// Single-line text keeps clear of its box's right edge by the text
// renderer's own measuring allowance (0.01 inch) and a little more.
constexpr double kLineAllowancePoints = 1.0;

// A side takes room only when the border is visible and includes that side; its weight alone says
// nothing.
double BorderPoints(const pdf::TBorder& b, pdf::TBorderPositionType side) {
    return b.Visible && b.BorderPositions.Contains(side) ? b.Weight : 0.0;
}

// The width text may take inside a component's box, in points.
double TextWidth(const TLayoutComponent& c) {
    const auto& b = c.TextProperties.Border;
    return TTextMeasurer::MicronsToPoints(c.Width) - BorderPoints(b, pdf::bpLeft) - BorderPoints(b, pdf::bpRight) -
           kLineAllowancePoints;
}

// The height that the top and bottom borders take from a component; the left and right ones are
// taken off the text width instead.
std::int32_t BorderMicrons(const pdf::TBorder& b) {
    return TTextMeasurer::PointsToMicrons(BorderPoints(b, pdf::bpTop) + BorderPoints(b, pdf::bpBottom));
}

// Keys of FViews are stored in lower case, so a lookup has to go through this too.
std::string Lower(const std::string& s) { return platform::LowerAscii(s); }

// The last line kept of a memo that goes on beyond its box, marked as cut.
std::string CutLine(TTextMeasurer& measurer, const TLayoutComponent& c, const std::string& line) {
    // In justified text the paragraph mark comes off before the ellipsis is added and the line
    // fitted, then goes back at the very end. This way it takes no part in the measuring, and the
    // cut line is not stretched to the box.
    const std::string& mark = pdf::TPDFRendererWrappedText::ParagraphMarker();
    std::string text = line;
    if (const auto at = text.find(mark); at != std::string::npos) text.erase(at, mark.size());
    text = measurer.Fit(c.TextProperties.Font, text + "\xE2\x80\xA6", TextWidth(c));
    return c.TextProperties.TextAlignment == pdf::taFullJustified ? text + mark : text;
}

}  // namespace

// Kind goes back to Null, meaning no value seen yet, so the next value added decides the type of
// the total afresh.
void TReportEngine::TAccumulator::Reset() {
    Count = 0;
    IntegerSum = 0;
    FloatSum = 0;
    Minimum.reset();
    Maximum.reset();
    Kind = TValue::TKind::Null;
}

// Sets up one accumulator for each calculated component of the layout's bands and the state kept
// per group. Accumulators are found by the component's address, so the components must not move
// while the engine lives.
TReportEngine::TReportEngine(const TLayout& layout, const TParameterList& parameters, const TDataSession& session,
                             const pdf::TPDFSettings& settings, TOptions options)
    : FLayout(layout),
      FParameters(parameters),
      FSession(session),
      FSettings(settings),
      FOptions(std::move(options)),
      FMeasurer(std::make_unique<TTextMeasurer>()) {
    for (const TLayout::TBand* band : FLayout.AllBands())
        for (const auto& c : band->Components) {
            if (c.Kind != Kind::Calc) continue;
            TAccumulator a;
            a.Component = &c;
            const std::string scope = Lower(c.Scope);
            // A scope that is neither "page" nor a group's name counts for the whole report. The
            // group search comes after, so a group that is itself named "page" wins over the page
            // scope.
            a.Scope = scope == "page" ? kPageScope : kReportScope;
            for (std::size_t g = 0; g < FLayout.Groups.size(); ++g)
                if (platform::SameTextIgnoringCase(FLayout.Groups[g].Name, c.Scope)) a.Scope = static_cast<int>(g);
            // The index is taken before the push, when the size is the position the new
            // accumulator will get.
            FAccumulatorOf[&c] = static_cast<int>(FAccumulators.size());
            FAccumulators.push_back(a);
        }
    const std::size_t groups = FLayout.Groups.size();
    FGroupOpen.assign(groups, false);
    FGroupHeader.resize(groups);
    FHeaderPrinted.assign(groups, false);
}

TReportEngine::~TReportEngine() = default;

// The page stays owned by the engine and is good until the next call. One step may finish no page
// or several, so pages wait in FReady in their order; null means the report is done.
pdf::TPage* TReportEngine::NextPage() {
    FHandedOut.reset();  // the device is done with it
    while (FReady.empty() && FPhase != TPhase::Done) Step();
    if (FReady.empty()) return nullptr;
    FHandedOut = std::move(FReady.front());
    FReady.pop_front();
    return FHandedOut.get();
}

// Goes through the whole report without handing out pages and answers their number. Clearing the
// queue after each step keeps finished pages from piling up.
int TReportEngine::Run() {
    while (FPhase != TPhase::Done) {
        Step();
        FReady.clear();
    }
    return FPageNo;
}

// Opens a cursor for each data view and keeps it under its lower-case name. FDetail only points at
// one of them; FViews owns it.
void TReportEngine::OpenViews() {
    for (const auto& view : FLayout.DataViews) {
        auto cursor = std::make_unique<TDataViewCursor>(view, FParameters, FSession);
        cursor->Open();
        FViews[Lower(view.Name)] = std::move(cursor);
    }
    if (FLayout.Detail.Present) FDetail = FViews.at(Lower(FLayout.Detail.DataView)).get();
    // Checked before the first page is started, so a misspelled field stops the report before
    // anything is laid out.
    CheckFields();
}

void TReportEngine::CheckFields() {
    // The message lists the fields that the view does have, as in "(its fields: id, name)".
    auto check = [&](const std::string& viewName, const std::string& field, const std::string& path) {
        const TDataViewCursor& view = *FViews.at(Lower(viewName));
        if (view.FieldIndex(field) >= 0) return;
        std::string known;
        for (const auto& c : view.Columns()) known += (known.empty() ? "" : ", ") + c;
        throw pdf::EReportError(path + ": the data view \"" + view.View().Name + "\" has no field \"" + field +
                                "\" (its fields: " + known + ")");
    };
    for (const TLayout::TBand* band : FLayout.AllBands())
        for (const auto& c : band->Components)
            if (!c.Field.empty()) check(c.DataView, c.Field, c.Path);
    for (const auto& g : FLayout.Groups) {
        check(FLayout.Detail.DataView, g.Field, g.Path);
        // Group columns are looked up once and kept in group order, so GroupKeys can read each row
        // by index.
        FGroupFields.push_back(FDetail->FieldIndex(g.Field));
    }
}

// Does one piece of work: opening the views, one detail row, or the end of the report. Working in
// such small pieces is what lets NextPage stop as soon as a page is ready.
void TReportEngine::Step() {
    switch (FPhase) {
        case TPhase::Start:
            OpenViews();
            StartPage();
            // A layout without a detail band has no rows to go through and goes straight to its
            // summary.
            FPhase = FLayout.Detail.Present ? TPhase::Rows : TPhase::End;
            return;
        case TPhase::Rows: {
            if (!FDetail->HasRow()) {
                FPhase = TPhase::End;
                return;
            }
            const std::vector<data::TField>& row = FDetail->Row();
            std::vector<std::string> keys = GroupKeys(row);
            // The outermost group whose key changed; the number of groups means none did. With
            // groups country and city, going from (BR, Rio) to (BR, Recife) gives 1 and only the
            // city closes and opens again. A new country gives 0 and takes the city with it, even
            // one of the same name.
            std::size_t changed = FLayout.Groups.size();
            // The first row opens every group, and there is nothing to close before it.
            if (!FHadRows) changed = 0;
            else
                for (std::size_t g = 0; g < keys.size(); ++g)
                    if (keys[g] != FPreviousKeys[g]) {
                        changed = g;
                        break;
                    }
            if (FHadRows && changed < FLayout.Groups.size()) {
                // The cursor already stands on the next group's first row, so the footers get the
                // row before it.
                TRowContext previous{&FPreviousRow};
                CloseGroups(changed, previous);
            }
            TRowContext current{&row};
            OpenGroups(changed, current);
            Place(MakeInstance(FLayout.Detail, current));
            // Copied before Next moves the cursor, and only after Place: a page footer printed by
            // a page break in Place still gets the row before this one.
            FPreviousRow = row;
            FPreviousKeys = std::move(keys);
            FHadRows = true;
            FDetail->Next();
            return;
        }
        case TPhase::End: {
            // Without any rows there is no detail row, and detail fields in the summary come out
            // as null.
            TRowContext last{FHadRows ? &FPreviousRow : nullptr};
            // Closing the groups also releases a group still held together, so the summary that
            // follows is placed directly and not held with it.
            if (FHadRows) CloseGroups(0, last);
            if (FLayout.Summary.Present) Place(MakeInstance(FLayout.Summary, last));
            FinishPage();
            FPhase = TPhase::Done;
            return;
        }
        case TPhase::Done: return;
    }
}

// Gives a row's group values as texts to compare with those of the row before. A null becomes a
// single zero character and any other value starts with "v", so a null and an empty text, which
// becomes "v", count as different groups.
std::vector<std::string> TReportEngine::GroupKeys(const std::vector<data::TField>& row) const {
    std::vector<std::string> keys;
    keys.reserve(FGroupFields.size());
    for (int column : FGroupFields) {
        const data::TField& f = row[static_cast<std::size_t>(column)];
        keys.push_back(f.IsNull() ? std::string(1, '\0') : "v" + f.AsString());
    }
    return keys;
}

// Opens the groups from the given one inwards, outer headers before inner ones.
void TReportEngine::OpenGroups(std::size_t from, const TRowContext& rows) {
    for (std::size_t g = from; g < FLayout.Groups.size(); ++g) {
        const TLayout::TGroup& group = FLayout.Groups[g];
        // The first row needs no break, as its page has just been started.
        if (group.StartNewPage && FHadRows) {
            // Bands held for an outer group belong before the break, so they are placed first.
            // That ends the holding, and the rest of that outer group flows on normally.
            if (FKeepGroup >= 0) FlushKept(false);
            // Without the test, a group opening right at the top of a page would leave a blank
            // page behind.
            if (!PageBodyEmpty()) NewPage();
        }
        FGroupOpen[g] = true;
        // Stays false until PlaceNow puts the header on a page. If the header itself causes the
        // page break, StartPage therefore does not repeat it just above the original.
        FHeaderPrinted[g] = false;
        // A group without a header still places an instance with no items, because it carries the
        // reset of the group's totals.
        TBandInstance header = group.Header.Present ? MakeInstance(group.Header, rows) : TBandInstance();
        header.ResetGroup = static_cast<int>(g);
        header.HeaderOf = static_cast<int>(g);
        FGroupHeader[g].reset();
        if (group.Header.Present && group.RepeatHeader) {
            TBandInstance repeat = header;
            // A repeated header must not reset the totals in the middle of its group, nor count as
            // the group's first header.
            repeat.ResetGroup = -1;
            repeat.HeaderOf = -1;
            FGroupHeader[g] = std::move(repeat);
        }
        // Starts before the header is placed, so the header is held too. A group inside one
        // already held does not start its own holding; it is held along with the outer one.
        if (group.KeepTogether && FKeepGroup < 0) {
            FKeepGroup = static_cast<int>(g);
            FKept.clear();
            FKeptHeight = 0;
        }
        Place(std::move(header));
    }
}

// Closes the groups from the innermost outwards: with three groups and downTo 1 it closes 2, then
// 1, and leaves 0 open.
void TReportEngine::CloseGroups(std::size_t downTo, const TRowContext& rows) {
    for (std::size_t g = FLayout.Groups.size(); g-- > downTo;) {
        const TLayout::TGroup& group = FLayout.Groups[g];
        // Placed while the group still counts as open, so a page break caused by the footer can
        // repeat the group's header above it.
        if (group.Footer.Present) Place(MakeInstance(group.Footer, rows));
        FGroupOpen[g] = false;
        FGroupHeader[g].reset();
        // Comes after the footer, so the whole group, footer included, is in the kept bands when
        // their height is tested.
        if (FKeepGroup == static_cast<int>(g)) FlushKept(true);
    }
}

// Reads a component's field from the row it belongs to. Detail fields come from the row the caller
// passes, which may be the previous one; other views give the row their cursor stands on, as only
// the detail cursor is moved on here. Without a row the value is null.
TValue TReportEngine::FieldValue(const TLayoutComponent& c, const TRowContext& rows) const {
    const TDataViewCursor& view = *FViews.at(Lower(c.DataView));
    const std::vector<data::TField>* row = nullptr;
    if (&view == FDetail) row = rows.DetailRow;
    else if (view.HasRow()) row = &view.Row();
    if (!row) return TValue();
    const data::TField& field = (*row)[static_cast<std::size_t>(view.FieldIndex(c.Field))];
    try {
        return TValue::FromField(field, c.DataType);
    } catch (const EConvertError& e) {
        throw pdf::EReportError(c.Path + ": the value \"" + field.AsString() + "\" of the field \"" + c.Field +
                                "\" is not a " + DataTypeName(c.DataType.value_or(dtText)) + ": " + e.what());
    } catch (const platform::Exception& e) {
        throw pdf::EReportError(c.Path + ": the field \"" + c.Field + "\": " + e.what());
    }
}

// Works out a component's content and its height, with the top still relative to the band.
// Calculated components and system variables get no text here: their values depend on the page and
// on the rows placed so far, so Evaluate makes them when the band is emitted.
TReportEngine::TItem TReportEngine::MakeItem(const TLayoutComponent& c, const TRowContext& rows) {
    TItem item;
    item.Component = &c;
    item.Top = c.Top;
    item.Height = c.Height;
    // A counting run skips content that cannot change a height. Memos and rich text are read in
    // both runs, or the page breaks would differ and the count would be wrong.
    const bool drawing = !FOptions.Counting;
    switch (c.Kind) {
        case Kind::Label: item.Text = c.Text; break;
        case Kind::Field:
            if (drawing) item.Text = TDisplayFormat::Format(FieldValue(c, rows), c.DisplayFormat);
            break;
        case Kind::Memo: {
            const std::string text = c.Field.empty() ? c.Text : TDisplayFormat::Format(FieldValue(c, rows), "");
            const pdf::TDrawText& t = c.TextProperties;
            if (t.TextAlignment == pdf::taFullJustified) {
                // Justified lines stretch to the box; the last line of each
                // paragraph carries the renderer's paragraph mark and does not.
                std::size_t start = 0;
                // Takes the paragraphs apart by hand so that the last line of each is known.
                // "a\n\nb" gives three: "a", an empty one and "b".
                for (;;) {
                    const std::size_t end = text.find('\n', start);
                    auto lines = FMeasurer->Wrap(t.Font, std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start), TextWidth(c));
                    // An empty paragraph needs a line of its own, to keep its height and to carry
                    // the mark.
                    if (lines.empty()) lines.emplace_back();
                    lines.back() += pdf::TPDFRendererWrappedText::ParagraphMarker();
                    item.Lines.insert(item.Lines.end(), lines.begin(), lines.end());
                    if (end == std::string::npos) break;
                    start = end + 1;
                }
                // Blank paragraphs at the end are dropped: "a\n" leaves the one line "a", and an
                // empty text leaves none.
                while (!item.Lines.empty() && item.Lines.back() == pdf::TPDFRendererWrappedText::ParagraphMarker())
                    item.Lines.pop_back();
            } else {
                item.Lines = FMeasurer->Wrap(t.Font, text, TextWidth(c));
            }
            const double lineHeight = FMeasurer->LineHeightPoints(t.Font, true, t.Leading);
            const std::int32_t border = BorderMicrons(t.Border);
            // With lines of 12 points, a box with 30 points inside its borders holds floor(2.5) =
            // 2 lines. The small amount added before the division keeps a box of exactly n lines
            // from losing one to rounding, and a box smaller than its borders holds 0.
            if (!c.CanGrow) {
                // A fixed box keeps the lines that fit in it, the last one marked as cut.
                const auto fit = static_cast<std::size_t>(
                    std::max(0.0, std::floor((TTextMeasurer::MicronsToPoints(c.Height - border) + 1e-6) / lineHeight)));
                if (item.Lines.size() > fit) {
                    item.Lines.resize(fit);
                    if (!item.Lines.empty()) item.Lines.back() = CutLine(*FMeasurer, c, item.Lines.back());
                }
            } else {
                // The box grows to its lines and borders but does not shrink below its designed
                // height.
                const std::int32_t needed =
                    TTextMeasurer::PointsToMicrons(static_cast<double>(item.Lines.size()) * lineHeight) + border;
                item.Height = std::max(c.Height, needed);
            }
            break;
        }
        case Kind::CheckBox:
        case Kind::Image:
            // The box keeps its designed size whatever the value, so a counting run need not read
            // it.
            if (drawing && !c.Field.empty()) item.Value = FieldValue(c, rows);
            break;
        case Kind::BarCode:
            if (drawing) item.Text = c.Field.empty() ? c.Text : TDisplayFormat::Format(FieldValue(c, rows), "");
            break;
        case Kind::RichText: {
            if (!c.Field.empty()) {
                try {
                    item.Rich = TRichText::FromRtf(FieldValue(c, rows).Bytes());
                } catch (const EConvertError& e) {
                    throw pdf::EReportError(c.Path + ": " + e.what());
                }
            } else {
                item.Rich = c.RichText;
            }
            if (c.CanGrow) {
                // Has to be the same width as in EmitRichText, which lays the text out again;
                // otherwise the height reserved here would not match what is drawn.
                const double width = TTextMeasurer::MicronsToPoints(c.Width) - BorderPoints(c.Border, pdf::bpLeft) -
                                     BorderPoints(c.Border, pdf::bpRight) - kLineAllowancePoints;
                TRichTextLayout layout(item.Rich, c.TextProperties.Font, width, *FMeasurer);
                item.Height = std::max(c.Height, TTextMeasurer::PointsToMicrons(layout.HeightPoints()) +
                                                     BorderMicrons(c.Border));
            }
            break;
        }
        default: break;
    }
    return item;
}

// Makes a band ready to be placed for one row: its items, their shifts where something above has
// grown, the band's height and, for a detail row, the amounts for the totals. Nothing is added to
// the totals yet.
TReportEngine::TBandInstance TReportEngine::MakeInstance(const TLayout::TBand& band, const TRowContext& rows) {
    TBandInstance instance;
    instance.Band = &band;
    instance.Height = band.Height;
    instance.Items.reserve(band.Components.size());
    for (const auto& c : band.Components) instance.Items.push_back(MakeItem(c, rows));

    // Components below a growing one move down with it, and with everything
    // that moved it (a memo under a memo goes down by both); the band keeps
    // the room it had below its lowest component. Taken from the top down, so
    // that each one's shift is known before those below it.
    std::vector<std::size_t> order(instance.Items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return band.Components[a].Top < band.Components[b].Top; });
    std::vector<std::int32_t> shifts(instance.Items.size(), 0);
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::size_t i = order[n];
        const TLayoutComponent& c = band.Components[i];
        std::int32_t shift = 0;
        for (std::size_t m = 0; m < n; ++m) {
            const std::size_t k = order[m];
            const TLayoutComponent& g = band.Components[k];
            // A component passes on its own shift plus its growth. Say a memo at 0 grows from 5000
            // to 8000 and another at 5000 grows from 5000 to 6000. The first passes on 3000, the
            // second 3000 + 1000, so a label at 10000 moves to 14000.
            const std::int32_t pushed = shifts[k] + instance.Items[k].Height - g.Height;
            // Only components that were designed to end at or above this one push it down; those
            // beside it do not. The largest push is taken and not the sum, since each already
            // includes what came from above it.
            if (pushed > 0 && c.Top >= g.Top + g.Height) shift = std::max(shift, pushed);
        }
        shifts[i] = shift;
        instance.Items[i].Top = c.Top + shift;
    }
    if (band.CanGrow) {
        for (std::size_t i = 0; i < instance.Items.size(); ++i) {
            const TLayoutComponent& c = band.Components[i];
            // In a band of 20000, a component from 10000 to 15000 has 5000 below it. Moved to
            // 14000, it makes the band 14000 + 5000 + 5000 = 24000 high. A component reaching past
            // the band's bottom has no room to keep.
            const std::int32_t below = std::max(0, band.Height - (c.Top + c.Height));
            instance.Height = std::max(instance.Height, instance.Items[i].Top + instance.Items[i].Height + below);
        }
    }

    // Only detail rows feed the totals. The values travel with the instance until it is placed,
    // because a page break or a held group may put the row on a later page, and its amounts must
    // count there.
    if (&band == &FLayout.Detail && !FOptions.Counting) {
        for (std::size_t a = 0; a < FAccumulators.size(); ++a) {
            const TLayoutComponent& c = *FAccumulators[a].Component;
            TAccumulation add;
            add.Accumulator = static_cast<int>(a);
            add.Value = c.Field.empty() ? TValue() : FieldValue(c, rows);
            // A calculation without a field counts rows; one with a field skips nulls. The values
            // 5, null and 7 give a count of 2 and an average of 6.
            add.Counted = c.Field.empty() || !add.Value.IsNull();
            instance.Adds.push_back(std::move(add));
        }
    }
    return instance;
}

// Takes bands in print order. While a group is held together they only collect here, and their
// totals are untouched until FlushKept places them.
void TReportEngine::Place(TBandInstance instance) {
    if (FKeepGroup >= 0) {
        FKeptHeight += instance.Height;
        FKept.push_back(std::move(instance));
        // A group taller than a page cannot stay on one: it flows on from here.
        if (FKeptHeight > BodyBottom() - FBodyTop) FlushKept(false);
        return;
    }
    PlaceNow(instance);
}

// Places the bands held so far and ends the holding, so bands that follow go directly to the page.
void TReportEngine::FlushKept(bool whole) {
    std::vector<TBandInstance> kept = std::move(FKept);
    const std::int64_t height = FKeptHeight;
    FKept.clear();
    FKeptHeight = 0;
    FKeepGroup = -1;
    // A complete group moves to a new page when it does not fit the rest of this one: with the
    // body ending at 280000, FY at 200000 and 90000 held, 290000 is too far. An incomplete one
    // starts where the page stands.
    if (whole && FY + height > BodyBottom() && !PageBodyEmpty()) NewPage();
    for (auto& instance : kept) PlaceNow(instance);
}

// Puts a band at FY, first going to a new page when it does not fit below what is already there. A
// band still too tall is split, and the loop goes round with the remainder, once for each further
// page.
void TReportEngine::PlaceNow(TBandInstance& instance) {
    TBandInstance next;
    for (TBandInstance* current = &instance;; current = &next) {
        TBandInstance& band = *current;
        // Headers placed by StartPage do not break: a new page would place the same headers again
        // and break again.
        if (!FPlacingHeaders && FY + band.Height > BodyBottom() && !PageBodyEmpty()) NewPage();
        // Set after the possible page break above, so that break does not yet repeat this header.
        if (band.HeaderOf >= 0) FHeaderPrinted[static_cast<std::size_t>(band.HeaderOf)] = true;
        // A band taller than a whole page goes on on the next pages: its memos
        // are cut between lines, what lies below the cut follows them.
        const std::int32_t room = BodyBottom() - FY;
        // The bands of every page take the whole of it: whatever came next
        // would print below the page's bottom edge, on every page.
        if (!FPlacingHeaders && room <= 0 && band.Height > 0 && PageBodyEmpty())
            throw pdf::EReportError(band.Band->Path +
                                    ": the page header, column header, repeated group headers and page footer leave no room for it on the page");
        if (!FPlacingHeaders && band.Height > room && room > 0) {
            // Kept apart from next, because band may itself be next on a later round.
            TBandInstance rest;
            if (Split(band, room, rest)) {
                if (!FOptions.Counting) {
                    Apply(band);
                    Emit(band, FY);
                }
                // Split has set the height to the room left, so this page is now full.
                FY += band.Height;
                NewPage();
                next = std::move(rest);
                continue;
            }
            // Nothing goes on (a page too small for one line): what fits is kept.
            for (auto& item : band.Items) KeepLinesThatFit(item, room);
            // The band takes what is left of the page, and the next one goes to a new page.
            band.Height = room;
        }
        if (!FOptions.Counting) {
            // Applied before emitting, so a header's reset and a row's own amounts show in the
            // calculations of the same band. Applied after the page break, so page totals count
            // the row on the page it prints on.
            Apply(band);
            Emit(band, FY);
        }
        FY += band.Height;
        return;
    }
}

// Cuts a memo that reaches below the room to its whole lines, the last marked as cut. Items
// without lines, and those that fit, are left as they are.
void TReportEngine::KeepLinesThatFit(TItem& item, std::int32_t room) {
    if (item.Lines.empty() || item.Top + item.Height <= room) return;
    const std::size_t fit = LinesThatFit(item, room - item.Top);
    if (fit < item.Lines.size()) {
        item.Lines.resize(fit);
        if (!item.Lines.empty()) item.Lines.back() = CutLine(*FMeasurer, *item.Component, item.Lines.back());
        item.Height = MemoHeight(item, fit);
    }
}

// The whole lines a memo can show in a height, by the same reckoning as for a fixed box in
// MakeItem. A height smaller than the borders gives 0.
std::size_t TReportEngine::LinesThatFit(const TItem& item, std::int32_t height) {
    const pdf::TDrawText& t = item.Component->TextProperties;
    const double lineHeight = FMeasurer->LineHeightPoints(t.Font, true, t.Leading);
    return static_cast<std::size_t>(std::max(
        0.0, std::floor((TTextMeasurer::MicronsToPoints(height - BorderMicrons(t.Border)) + 1e-6) / lineHeight)));
}

// The height a number of lines takes with the borders: 3 lines of 12 points without a border are
// 36 points, half an inch, or 12700 microns.
std::int32_t TReportEngine::MemoHeight(const TItem& item, std::size_t lines) {
    const pdf::TDrawText& t = item.Component->TextProperties;
    const double lineHeight = FMeasurer->LineHeightPoints(t.Font, true, t.Leading);
    return TTextMeasurer::PointsToMicrons(static_cast<double>(lines) * lineHeight) + BorderMicrons(t.Border);
}

// Divides a band too tall for the page into a part that fills the room and a rest for the next
// page. When nothing would go on it answers false and leaves the band untouched, as the caller
// then still has to place it.
bool TReportEngine::Split(TBandInstance& first, std::int32_t room, TBandInstance& rest) {
    // The page is empty here: a component across the cut that starts at the
    // band's top would cross it on any page, and is cut off on this one (a
    // memo that cannot hold one line on a page is an error: its text would be lost).
    // The lines of each memo that stay on this page, and where the next page
    // takes over: at the top of the highest memo's remaining lines or of the
    // highest component that goes on whole, so that everything that goes on
    // keeps its distance from that point.
    const std::size_t count = first.Items.size();
    std::vector<std::size_t> fits(count, 0);
    std::vector<bool> stays(count, false);
    std::int32_t cut = room;
    for (std::size_t i = 0; i < count; ++i) {
        const TItem& item = first.Items[i];
        // An item that ends within the room, or starts below it, does not cross the page's end and
        // does not move the cut.
        if (item.Top + item.Height <= room || item.Top >= room) continue;
        const std::size_t fit = item.Lines.empty() ? 0 : LinesThatFit(item, room - item.Top);
        if (fit > 0 && fit < item.Lines.size()) {
            fits[i] = fit;
            // Say the room is 85000 and a memo at 20000 has 10 lines of 10000 and no border. Six
            // lines fit, the other four take 40000, and the cut is 120000 - 40000 = 80000. A label
            // at 130000 then lands at 50000, still 10000 below the memo's end at 40000.
            cut = std::min(cut, item.Top + item.Height - MemoHeight(item, item.Lines.size() - fit));
        } else if (item.Top > 0) {
            // Cannot be divided but starts below the band's top, so it goes on whole and the cut
            // moves up to it.
            cut = std::min(cut, item.Top);
        } else if (!item.Lines.empty() && fit == 0) {
            throw pdf::EReportError(item.Component->Path + ": a line of the memo is taller than the page");
        } else {
            stays[i] = true;
        }
    }
    // At least one micron, so that what lies below the cut moves up on the next page.
    cut = std::max<std::int32_t>(cut, 1);
    TBandInstance next;
    // The amounts for the totals and the group's reset are not handed on; they stay with the first
    // part, so a row spread over two pages is added once.
    next.Band = first.Band;
    std::vector<TItem> kept;
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because the band must still be whole if the answer turns out to be false.
        TItem item = first.Items[i];
        if (const std::size_t fit = fits[i]) {
            TItem tail = item;
            tail.Lines.assign(item.Lines.begin() + static_cast<std::ptrdiff_t>(fit), item.Lines.end());
            tail.Height = MemoHeight(tail, tail.Lines.size());
            // In the example above, 20000 + 100000 - 40000 - 80000 = 0: the remaining lines start
            // at the top of the next page's part.
            tail.Top = std::max(0, item.Top + item.Height - tail.Height - cut);
            item.Lines.resize(fit);
            item.Height = MemoHeight(item, fit);
            kept.push_back(std::move(item));
            next.Items.push_back(std::move(tail));
        } else if (item.Top + item.Height <= room || stays[i]) {
            KeepLinesThatFit(item, room);
            kept.push_back(std::move(item));
        } else {
            // Below the cut, or across it: on the next page, as far below the cut as it was.
            item.Top = std::max(0, item.Top - cut);
            next.Items.push_back(std::move(item));
        }
    }
    if (next.Items.empty()) return false;  // nothing goes on: the caller keeps what fits
    // The rest keeps the room the band had below its lowest component.
    next.Height = std::max(0, first.Height - cut);
    for (const auto& item : next.Items) next.Height = std::max(next.Height, item.Top + item.Height);
    first.Items = std::move(kept);
    // The first part takes all the room, which leaves the page full for the caller's page break.
    first.Height = room;
    rest = std::move(next);
    return true;
}

// Brings the totals up to date for a band about to be emitted: first the reset its group asks for,
// then its amounts. A group's reset reaches the groups inside it as well, since their indexes are
// higher.
void TReportEngine::Apply(const TBandInstance& instance) {
    if (instance.ResetGroup >= 0)
        for (auto& a : FAccumulators)
            if (a.Scope >= instance.ResetGroup) a.Reset();
    for (const auto& add : instance.Adds) {
        TAccumulator& a = FAccumulators[static_cast<std::size_t>(add.Accumulator)];
        // Counted ahead of the null test, because a calculation without a field has a null value
        // on each row and still counts it.
        if (add.Counted) ++a.Count;
        const TValue& v = add.Value;
        if (v.IsNull()) continue;
        // The kind of a total only goes up, from integer to currency to float, whatever the order
        // of the rows.
        if (v.IsNumber()) {
            // Whole numbers and currency add up exactly; a float makes the total a float.
            if (v.Kind() == TValue::TKind::Float) a.Kind = TValue::TKind::Float;
            else if (a.Kind != TValue::TKind::Float && (v.Kind() == TValue::TKind::Currency || a.Kind == TValue::TKind::Currency))
                a.Kind = TValue::TKind::Currency;
            else if (a.Kind == TValue::TKind::Null) a.Kind = TValue::TKind::Integer;
            // Both sums run along from the start. If a float turns up after many whole numbers,
            // the float sum already has them all.
            a.IntegerSum += v.AsScaled();
            a.FloatSum += v.AsFloat();
        } else if (a.Kind == TValue::TKind::Null) {
            // A value that is no number, such as a text, sets the kind only when it is the first;
            // it then takes part in the minimum and maximum but not in the sums.
            a.Kind = v.Kind();
        }
        // Numbers are compared by value, other values by their keys. The comparison is strict, so
        // among equal values the first one seen is kept.
        auto less = [](const TValue& x, const TValue& y) {
            if (x.IsNumber() && y.IsNumber()) return x.AsFloat() < y.AsFloat();
            return x.Key() < y.Key();
        };
        if (!a.Minimum || less(v, *a.Minimum)) a.Minimum = v;
        if (!a.Maximum || less(*a.Maximum, v)) a.Maximum = v;
    }
}

// Starts the next page and places what stands above its body: page header, the title on page 1,
// column header and repeated group headers. A counting run makes no TPage, but it places the same
// bands so that FY moves alike.
void TReportEngine::StartPage() {
    ++FPageNo;
    if (!FOptions.Counting) {
        FPage = std::make_unique<pdf::TPage>();
        FPage->PageDef.mmWidth = FLayout.Page.PageWidth();
        FPage->PageDef.mmHeight = FLayout.Page.PageHeight();
        FPage->AbsolutePageNo = FPageNo;
        FPage->AbsolutePageCount = FOptions.PageCount;
    }
    FY = FLayout.Page.MarginTop;
    FBodyTop = FY;
    // Page totals start again before any band of the new page is placed.
    for (auto& a : FAccumulators)
        if (a.Scope == kPageScope) a.Reset();
    FPlacingHeaders = true;
    // Headers show the row the cursor stands on. Once the rows are used up they show the last row,
    // so a page that holds just the summary still has values in its header.
    TRowContext rows{FDetail && FDetail->HasRow() ? &FDetail->Row() : (FHadRows ? &FPreviousRow : nullptr)};
    if (FLayout.PageHeader.Present) {
        TBandInstance header = MakeInstance(FLayout.PageHeader, rows);
        PlaceNow(header);
    }
    if (FPageNo == 1 && FLayout.Title.Present) {
        // A title taller than the rest of the page goes on over the next
        // ones, which get their page header only; the column header follows
        // the title's end.
        TBandInstance title = MakeInstance(FLayout.Title, rows);
        // Lets PlaceNow break the title over pages. Each break comes back into StartPage with
        // FPlacingTitle set, which stops after the page header and leaves the rest of the page to
        // the title.
        FPlacingHeaders = false;
        FBodyTop = FY;
        FPlacingTitle = true;
        PlaceNow(title);
        FPlacingTitle = false;
        FPlacingHeaders = true;
    } else if (FPlacingTitle) {
        FPlacingHeaders = false;
        FBodyTop = FY;
        return;
    }
    if (FLayout.ColumnHeader.Present) {
        TBandInstance columns = MakeInstance(FLayout.ColumnHeader, rows);
        if (FPageNo > 1 && FY > FBodyTop && FY + columns.Height > BodyBottom()) {
            // Below the end of a title, on the next page.
            FPlacingHeaders = false;
            NewPage();
            // The page just started has already placed its column header and set the body's top;
            // going on here would place the header twice.
            return;
        }
        PlaceNow(columns);
    }
    for (std::size_t g = 0; g < FLayout.Groups.size(); ++g)
        if (FGroupOpen[g] && FHeaderPrinted[g] && FGroupHeader[g]) {
            // A copy, since PlaceNow may change the instance and later pages need the header as it
            // was made.
            TBandInstance repeat = *FGroupHeader[g];
            PlaceNow(repeat);
        }
    FPlacingHeaders = false;
    // The body starts below the headers just placed; Place measures from here whether a held group
    // can fit on a page at all.
    FBodyTop = FY;
}

// Prints the page footer and queues the page. The footer comes last, when the page's rows have
// been applied, so its page totals are complete. It goes directly to Emit: its place is fixed and
// it must not move FY or cause a break.
void TReportEngine::FinishPage() {
    if (FLayout.PageFooter.Present && !FOptions.Counting) {
        TRowContext rows{FHadRows ? &FPreviousRow : nullptr};
        TBandInstance footer = MakeInstance(FLayout.PageFooter, rows);
        Emit(footer, FLayout.Page.PageHeight() - FLayout.Page.MarginBottom - FLayout.PageFooter.Height);
    }
    // The move leaves FPage empty. In a counting run there is no page to queue.
    if (FPage) FReady.push_back(std::move(FPage));
}

void TReportEngine::NewPage() {
    FinishPage();
    StartPage();
}

// The lowest point a band may reach. The footer's room is taken off in a counting run too,
// although no footer is printed there, or the two runs would break at different rows.
std::int32_t TReportEngine::BodyBottom() const {
    return FLayout.Page.PageHeight() - FLayout.Page.MarginBottom -
           (FLayout.PageFooter.Present ? FLayout.PageFooter.Height : 0);
}

// Gives the text of an item at the moment its band is printed. Page numbers and totals are known
// only then; other items answer the text they already have.
std::string TReportEngine::Evaluate(const TItem& item) {
    const TLayoutComponent& c = *item.Component;
    if (c.Kind == Kind::SystemVariable) {
        const std::string count = FOptions.PageCount > 0 ? std::to_string(FOptions.PageCount) : std::string("?");
        // Taken from the options and not from the clock, so a long job shows the same time on each
        // page.
        data::TDateTime now;
        now.Year = FOptions.PrintTime.Year;
        now.Month = FOptions.PrintTime.Month;
        now.Day = FOptions.PrintTime.Day;
        now.Hour = FOptions.PrintTime.Hour;
        now.Minute = FOptions.PrintTime.Minute;
        now.Second = FOptions.PrintTime.Second;
        switch (c.Variable) {
            case TVariable::PageNumber: return TDisplayFormat::Format(TValue::Integer(FPageNo), c.DisplayFormat);
            case TVariable::PageCount:
                return FOptions.PageCount > 0 ? TDisplayFormat::Format(TValue::Integer(FOptions.PageCount), c.DisplayFormat)
                                              : count;
            case TVariable::PageNofM:
                // For example "Página 2 de 7", or "Página 2 de ?" when the pages were not counted.
                return "P\xC3\xA1gina " + std::to_string(FPageNo) + " de " + count;
            case TVariable::PrintDate:
                return TDisplayFormat::FormatDateTime(now, c.DisplayFormat.empty() ? TDisplayFormat::kDate : c.DisplayFormat);
            case TVariable::PrintTime:
                return TDisplayFormat::FormatDateTime(now, c.DisplayFormat.empty() ? TDisplayFormat::kTime : c.DisplayFormat);
            case TVariable::PrintDateTime:
                return TDisplayFormat::FormatDateTime(now, c.DisplayFormat);
        }
    }
    if (c.Kind == Kind::Calc) {
        const TAccumulator& a = FAccumulators[static_cast<std::size_t>(FAccumulatorOf.at(&c))];
        TValue v;
        // When no value has come in, the component's declared type decides, so an empty currency
        // total shows as a currency zero. Without a declared type it is a whole zero.
        TValue::TKind kind = a.Kind;
        if (kind == TValue::TKind::Null && c.DataType)
            kind = *c.DataType == dtCurrency ? TValue::TKind::Currency
                   : *c.DataType == dtFloat  ? TValue::TKind::Float
                                             : TValue::TKind::Integer;
        // The exact sum is kept in scaled units, which currency takes as they are; a whole number
        // is divided back by the scale.
        auto number = [&](std::int64_t scaled, double floatValue) {
            switch (kind) {
                case TValue::TKind::Currency: return TValue::Currency(scaled);
                case TValue::TKind::Float: return TValue::Float(floatValue);
                case TValue::TKind::Null:
                case TValue::TKind::Integer: return TValue::Integer(scaled / TValue::kCurrencyScale);
                default: return TValue::Float(floatValue);
            }
        };
        switch (c.Function) {
            case TFunction::Sum: v = number(a.IntegerSum, a.FloatSum); break;
            case TFunction::Count: v = TValue::Integer(a.Count); break;
            case TFunction::Average:
                // With nothing counted the average stays null, which avoids a division by zero.
                if (a.Count > 0) {
                    // A currency average is rounded to the nearest scaled unit: 200 units over 3
                    // rows give 67. Whole numbers average as a float, so 1 and 2 give 1.5.
                    if (kind == TValue::TKind::Currency)
                        v = TValue::Currency(static_cast<std::int64_t>(std::llround(static_cast<double>(a.IntegerSum) / static_cast<double>(a.Count))));
                    else
                        v = TValue::Float(a.FloatSum / static_cast<double>(a.Count));
                }
                break;
            // Null when no value was seen, unlike a sum, which is then zero.
            case TFunction::Minimum: v = a.Minimum.value_or(TValue()); break;
            case TFunction::Maximum: v = a.Maximum.value_or(TValue()); break;
        }
        return TDisplayFormat::Format(v, c.DisplayFormat);
    }
    return item.Text;
}

// Turns band positions into page positions: the left margin plus the component's left, and the
// band's top plus the item's. It needs a page, so a counting run must not call it.
void TReportEngine::Emit(const TBandInstance& instance, std::int32_t top) {
    for (const auto& item : instance.Items) EmitItem(item, FLayout.Page.MarginLeft + item.Component->Left, top + item.Top);
}

// Adds the draw command for one item to the page, starting from the properties the layout gave the
// component. An image without a picture or a bar code without text adds none.
void TReportEngine::EmitItem(const TItem& item, std::int32_t left, std::int32_t top) {
    const TLayoutComponent& c = *item.Component;
    auto place = [&](pdf::TDrawCommand& command) {
        command.Left = left;
        command.Top = top;
        command.Width = c.Width;
        command.Height = item.Height;
    };
    switch (c.Kind) {
        case Kind::Label:
        case Kind::Field:
        case Kind::Memo:
        case Kind::SystemVariable:
        case Kind::Calc:
        case Kind::CheckBox: {
            std::unique_ptr<pdf::TDrawText> text;
            if (c.Kind == Kind::Calc) text = std::make_unique<pdf::TDrawCalc>();
            else if (c.Kind == Kind::SystemVariable) text = std::make_unique<pdf::TDrawVar>();
            else if (c.Kind == Kind::CheckBox) text = std::make_unique<pdf::TDrawCheckBox>();
            else text = std::make_unique<pdf::TDrawText>();
            *text = c.TextProperties;
            // Done after the copy, so that the item's own position and grown height stand and not
            // those in the layout's properties.
            place(*text);
            if (c.Kind == Kind::Memo) {
                text->IsMemo = true;
                // The same lines that gave the memo its height in MakeItem, so they fill the box
                // as measured.
                text->WrappedText = item.Lines;
            } else if (c.Kind == Kind::CheckBox) {
                // A null counts as not checked and is tested first, before it is read as a
                // boolean.
                text->Text = !item.Value.IsNull() && item.Value.AsBoolean() ? "X" : "";
            } else {
                const std::string value = c.Kind == Kind::Calc || c.Kind == Kind::SystemVariable ? Evaluate(item) : item.Text;
                // Single-line text is fitted to the box here, with the width that TextWidth leaves
                // beside the borders.
                text->Text = FMeasurer->Fit(text->Font, value, TextWidth(c));
            }
            FPage->AddDrawCommand(std::move(text));
            return;
        }
        case Kind::Line: {
            auto line = std::make_unique<pdf::TDrawLine>(c.LineProperties);
            place(*line);
            FPage->AddDrawCommand(std::move(line));
            return;
        }
        case Kind::Shape: {
            auto shape = std::make_unique<pdf::TDrawShape>(c.ShapeProperties);
            place(*shape);
            FPage->AddDrawCommand(std::move(shape));
            return;
        }
        case Kind::Image: {
            auto image = std::make_unique<pdf::TDrawImage>(c.ImageProperties);
            place(*image);
            if (!c.Field.empty()) {
                if (item.Value.IsNull() || item.Value.Bytes().empty()) return;  // no picture in this row
                image->Picture.LoadFromBytes(item.Value.Bytes());
                // Bytes that are there but hold no known picture are an error, unlike a null or
                // empty field, which just prints nothing.
                if (image->Picture.Format() == pdf::gfNone)
                    throw pdf::EReportError(c.Path + ": the field \"" + c.Field +
                                            "\" holds no BMP, PNG, JPEG, GIF or EMF picture");
                image->Picture.SetSourceName(c.Path);
            }
            if (image->Picture.Empty()) return;
            if (image->ImageName.empty()) image->ImageName = c.Name.empty() ? std::string() : c.Name;
            FPage->AddDrawCommand(std::move(image));
            return;
        }
        case Kind::BarCode: {
            if (item.Text.empty()) return;  // nothing to encode in this row
            try {
                // An error from the encoder does not know the component, so its path is put in
                // front of the message.
                const TBarCode code(c.Symbology, item.Text, c.ShowText);
                FPage->AddDrawCommand(code.DrawCommand(c, left, top, c.Width, item.Height));
            } catch (const pdf::EReportError& e) {
                throw pdf::EReportError(c.Path + ": " + e.what());
            }
            return;
        }
        case Kind::RichText: EmitRichText(item, left, top); return;
    }
}

// Lays the rich text out again at the width used for its height and draws it as one metafile the
// size of the item. The left and top borders shift the text inside the picture, while the right
// one only narrows the lines.
void TReportEngine::EmitRichText(const TItem& item, std::int32_t left, std::int32_t top) {
    const TLayoutComponent& c = *item.Component;
    const double borderLeft = BorderPoints(c.Border, pdf::bpLeft), borderTop = BorderPoints(c.Border, pdf::bpTop);
    const double width = TTextMeasurer::MicronsToPoints(c.Width) - borderLeft - BorderPoints(c.Border, pdf::bpRight) -
                         kLineAllowancePoints;
    const TRichTextLayout layout(item.Rich, c.TextProperties.Font, width, *FMeasurer);
    auto command = std::make_unique<pdf::TDrawRichText>();
    command->Left = left;
    command->Top = top;
    command->Width = c.Width;
    command->Height = item.Height;
    command->Border = c.Border;
    command->MetaFile.LoadFromBytes(layout.MetaFile(c.Width, item.Height, borderLeft, borderTop,
                                                    c.TextProperties.Transparent, c.TextProperties.Color, *FMeasurer));
    command->MetaFile.SetSourceName(c.Path);
    FPage->AddDrawCommand(std::move(command));
}

}  // namespace reports
