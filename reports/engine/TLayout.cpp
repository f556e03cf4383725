/*
 * Finds data views by name and walks the bands of a loaded layout. The pointers handed out lead
 * into the layout itself, so they hold only while it lives and its DataViews and Groups are not
 * resized.
 */
#include "reports/engine/TLayout.h"

#include "platform/text/AsciiCase.h"

namespace reports {

// Ignores ASCII case; an unknown name gives null.
const TLayout::TDataView* TLayout::FindDataView(const std::string& name) const {
    for (const auto& v : DataViews)
        if (platform::SameTextIgnoringCase(v.Name, name)) return &v;
    return nullptr;
}

std::vector<const TLayout::TBand*> TLayout::AllBands() const {
    std::vector<const TBand*> bands{&Title, &PageHeader, &ColumnHeader, &Detail, &Summary, &PageFooter};
    for (const auto& g : Groups) {
        bands.push_back(&g.Header);
        bands.push_back(&g.Footer);
    }
    return bands;
}

bool TLayout::ShowsPageCount() const {
    for (const TBand* band : AllBands())
        for (const auto& c : band->Components)
            if (c.Kind == TLayoutComponent::TKind::SystemVariable &&
                (c.Variable == TLayoutComponent::TVariable::PageCount || c.Variable == TLayoutComponent::TVariable::PageNofM))
                return true;
    return false;
}

}  // namespace reports
