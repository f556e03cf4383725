#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdf/core/TPrinterSetup.h"
#include "reports/engine/TDataType.h"
#include "reports/engine/TLayoutComponent.h"

namespace reports {

// A loaded report layout: page setup, parameters, data views, groups and
// bands. The PDF settings it carries are applied to the report's settings
// object when it is loaded. See docs/layout-format.md.
class TLayout {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr std::int32_t kDefaultMargin = 6350;  // 6.35 mm
    // Positions and lengths of a layout stay within the largest page a PDF
    // reader takes (5,080 mm), so that what is added up of them stays an int.
    static constexpr std::int32_t kMaxLength = 5080000;

    struct TPageSetup {
        std::string PaperName = "A4";
        std::int32_t PaperWidth = 210000;  // portrait, microns
        std::int32_t PaperHeight = 297000;
        pdf::TPrinterOrientation Orientation = pdf::poPortrait;
        std::int32_t MarginLeft = kDefaultMargin, MarginTop = kDefaultMargin;
        std::int32_t MarginRight = kDefaultMargin, MarginBottom = kDefaultMargin;
        // The page with its orientation applied.
        std::int32_t PageWidth() const { return Orientation == pdf::poLandscape ? PaperHeight : PaperWidth; }
        std::int32_t PageHeight() const { return Orientation == pdf::poLandscape ? PaperWidth : PaperHeight; }
    };

    struct TParameter {
        std::string Name;
        TDataType Type = dtText;
        std::optional<std::string> Default;  // as the parameter's text
    };

    struct TDataView {
        std::string Name;
        std::string Database;
        std::string SQL;
        std::string Path;
        // The statement with its :Name references replaced by "?" markers, and
        // the parameters they name, in order.
        std::string BoundSQL;
        std::vector<std::string> ParameterNames;
    };

    struct TBand {
        bool Present = false;
        std::int32_t Height = 0;
        bool CanGrow = false;
        bool KeepTogether = false;
        std::string DataView;  // of the detail band
        std::string Path;
        std::vector<TLayoutComponent> Components;
    };

    struct TGroup {
        std::string Name;
        std::string Field;
        bool KeepTogether = false;
        bool StartNewPage = false;
        bool RepeatHeader = false;
        std::string Path;
        TBand Header, Footer;
    };

    int FormatVersion = kFormatVersion;
    std::string Name;
    std::string Description;
    TPageSetup Page;
    std::vector<TParameter> Parameters;
    std::vector<TDataView> DataViews;
    std::vector<TGroup> Groups;  // outermost first
    TBand Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter;

    const TDataView* FindDataView(const std::string& name) const;
    // True when a component prints the page count: the report then takes a
    // first pass that only counts pages.
    bool ShowsPageCount() const;
    // Every band, in no particular order (for checks that look at all components).
    std::vector<const TBand*> AllBands() const;
};

}  // namespace reports
