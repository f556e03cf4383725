#pragma once

#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"

namespace pdf {

class TDrawLine;

// A report line along one edge or diagonal of its box, single or double.
class TPDFRendererLine : public TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    void SetDrawCommand(TDrawCommand* command) override;
    void RenderToPDF() override;
    TDrawLine* DrawLine() const { return FDrawLine; }

private:
    TDrawLine* FDrawLine = nullptr;
};

}  // namespace pdf
