#pragma once

#include "pdf/graphics/TPDFRendererShape.h"

namespace pdf {

class TDrawTableGridCell;

// A table-grid cell: its background (never its pen) and its border.
class TPDFRendererTableCell : public TPDFRendererShape {
    PDF_RENDERER_CLASS()
public:
    // Keeps the command both as shape and as cell.
    void SetDrawCommand(TDrawCommand* command) override;
    void RenderToPDF() override;
    TDrawTableGridCell* DrawTableCell() const { return FDrawTableCell; }

private:
    TDrawTableGridCell* FDrawTableCell = nullptr;
};

}  // namespace pdf
