#pragma once

#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"

namespace pdf {

// Every draw command without a renderer of its own (rich text, bar codes,
// borders ...): its picture is placed, stretched to its box, through a
// temporary image renderer.
class TPDFRendererGeneric : public TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    // Nothing for a command of zero width or height.
    void RenderToPDF() override;
    // Pictures placed so far; names them "Generic" + count, unique in a job.
    int ImageCount() const { return FImageCount; }

private:
    int FImageCount = 0;
};

}  // namespace pdf
