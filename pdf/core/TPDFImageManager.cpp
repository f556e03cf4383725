#include "pdf/core/TPDFImageManager.h"

namespace pdf {

void TPDFImageManager::AddImage(std::unique_ptr<TPDFImage> image) {
    FLastReference[image->ImageName] = image->ReferenceNumber;
    FImages.push_back(std::move(image));
}

int TPDFImageManager::ImageReferenceForName(const std::string& name) const {
    auto it = FLastReference.find(name);
    return it == FLastReference.end() ? 0 : it->second;
}

void TPDFImageManager::Clear() {
    FImages.clear();
    FLastReference.clear();
}

}  // namespace pdf
