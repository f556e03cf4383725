#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/core/TPDFImage.h"

namespace pdf {

// The image register of a job: image records in insertion order; owns them.
class TPDFImageManager {
public:
    void AddImage(std::unique_ptr<TPDFImage> image) { FImages.push_back(std::move(image)); }
    int GetPDFImageCount() const { return static_cast<int>(FImages.size()); }
    TPDFImage* GetPDFImageForIndex(int index) const { return FImages.at(static_cast<std::size_t>(index)).get(); }
    // Case-sensitive.
    bool ImageExists(const std::string& name) const;
    // ReferenceNumber of the last record of that name, 0 when none.
    int ImageReferenceForName(const std::string& name) const;
    void Clear() { FImages.clear(); }

private:
    std::vector<std::unique_ptr<TPDFImage>> FImages;
};

}  // namespace pdf
