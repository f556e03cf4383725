#include "pdf/core/TPDFImageManager.h"

namespace pdf {

bool TPDFImageManager::ImageExists(const std::string& name) const {
    for (const auto& image : FImages)
        if (image->ImageName == name) return true;
    return false;
}

int TPDFImageManager::ImageReferenceForName(const std::string& name) const {
    for (auto it = FImages.rbegin(); it != FImages.rend(); ++it)
        if ((*it)->ImageName == name) return (*it)->ReferenceNumber;
    return 0;
}

}  // namespace pdf
