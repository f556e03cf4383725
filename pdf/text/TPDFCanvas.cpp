#include "pdf/text/TPDFCanvas.h"

#include "pdf/core/EReportError.h"

namespace pdf {

TPDFCanvas::TPDFCanvas() = default;
TPDFCanvas::~TPDFCanvas() = default;

double TPDFCanvas::GetPageHeight() const {
    return FPageHeightPos > 0 ? FPageHeightStack[static_cast<std::size_t>(FPageHeightPos - 1)] : 0.0;
}

void TPDFCanvas::PushPageHeight(double height) {
    if (static_cast<std::size_t>(FPageHeightPos) >= FPageHeightStack.size()) FPageHeightStack.resize(static_cast<std::size_t>(FPageHeightPos) + 1, 0.0);
    FPageHeightStack[static_cast<std::size_t>(FPageHeightPos)] = height;
    ++FPageHeightPos;
}

double TPDFCanvas::PopPageHeight() {
    if (FPageHeightPos < 1) throw EReportError("Stack Fault: Cannot pop value from empty stack.");
    --FPageHeightPos;
    return FPageHeightStack[static_cast<std::size_t>(FPageHeightPos)];
}

void TPDFCanvas::Clear() {
    FPageHeightStack.resize(1, 0.0);
    FPageHeightPos = 1;
    FTransformModified = false;
}

}  // namespace pdf
