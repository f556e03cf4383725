/*
 * Connects the report explorer to the viewer, the designer and the layout checks by filling a set
 * of callbacks. The callbacks keep references to entry and boxes, so both must outlive the
 * returned actions.
 */
#include "app/desktop/DesignerActions.h"

#include "app/desktop/TReportDesigner.h"
#include "app/desktop/TReportViewer.h"
#include "reports/TDesignerEntry.h"
#include "reports/TLayoutDesign.h"

namespace app {

TReportExplorer::TActions DesignerActions(reports::TDesignerEntry& entry, IMessageBoxes& boxes) {
    TReportExplorer::TActions actions;
    actions.Open = [&entry](QWidget* parent, std::int64_t itemId) {
        TReportViewer viewer(entry.Storage(), entry.DMRel(), itemId, parent);
        // exec runs the dialog modally and returns when it closes, so the viewer can live on the
        // stack.
        viewer.exec();
    };
    actions.Edit = [&entry, &boxes](QWidget* parent, std::int64_t itemId) {
        TReportDesigner designer(entry.Storage(), entry.DMRel(), itemId, boxes, parent);
        designer.exec();
    };
    actions.Check = [](const std::string& text) { reports::TLayoutDesign::CheckText(text); };
    actions.NewLayout = [](const std::string& name) { return reports::TLayoutDesign::NewLayoutText(name); };
    return actions;
}

}  // namespace app
