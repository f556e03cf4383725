#pragma once

#include <memory>

#include "pdf/core/TPDFObject.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

// The page tree: its number is reserved at job start, its text grows with
// every page and is written at job end, under the reserved number.
class TPDFPageTree : public TPDFObject {
public:
    TPDFPageTree();
    ~TPDFPageTree() override;

    void StartPageTree();
    void AddPageChild(int objectNumber);
    // Appends the tree at the output's current position, which becomes its offset.
    void EndPageTree();
    int PageCount() const { return FPageCount; }

private:
    std::unique_ptr<platform::TMemoryStream> FMemoryStream;
    int FPageCount = 0;
};

}  // namespace pdf
