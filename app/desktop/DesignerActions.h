#pragma once

#include "app/desktop/TReportExplorer.h"

namespace reports {
class TDesignerEntry;
}

namespace app {

class IMessageBoxes;

// The explorer's actions on layouts: opening shows one (TReportViewer),
// editing opens the designer (TReportDesigner), imports are checked as
// layouts, and a new layout starts with the request's five parameters.
TReportExplorer::TActions DesignerActions(reports::TDesignerEntry& entry, IMessageBoxes& boxes);

}  // namespace app
