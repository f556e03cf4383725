#pragma once

#include <memory>
#include <vector>

#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"

namespace pdf {

class TDrawText;

// The renderer of the report engine's text commands: hands each command to
// the standard (single line) or the wrapped (engine-broken lines) text
// renderer, measuring at 600 pixels per inch, then makes the command's link
// or form-field action.
class TPDFRendererText : public TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    static constexpr int kMeasuringPixelsPerInch = 600;

    ~TPDFRendererText() override;
    void SetDrawCommand(TDrawCommand* command) override;
    void RenderToPDF() override;

    // The text renderer of that class, created on first use.
    TPDFRenderer* GetTextRendererInstance(const TPDFRendererClass* rendererClass);
    std::size_t RendererCount() const { return FRendererList.size(); }

protected:
    // The link or form-field annotation of the command, added to the object table.
    virtual void CreateAction();
    // The command's font on the measuring canvas at 600 pixels per inch.
    virtual void InitGraphicsCanvas();

    TDrawText* FDrawText = nullptr;
    std::vector<std::unique_ptr<TPDFRenderer>> FRendererList;
};

}  // namespace pdf
