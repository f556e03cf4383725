/*
 * Keeps one owning list of image records and two indexes, by name and by page, filled together.
 */
#include "pdf/core/TPDFImageManager.h"

namespace pdf {

void TPDFImageManager::AddImage(std::unique_ptr<TPDFImage> image) {
    FLastReference[image->ImageName] = image->ReferenceNumber;
    // The raw pointer is taken before the move; it stays valid because growing the list moves only
    // the owners.
    FPageImages[image->ImagePage].push_back(image.get());
    FImages.push_back(std::move(image));
}

int TPDFImageManager::ImageReferenceForName(const std::string& name) const {
    auto it = FLastReference.find(name);
    return it == FLastReference.end() ? 0 : it->second;
}

const std::vector<TPDFImage*>& TPDFImageManager::GetPDFImagesForPage(int page) const {
    static const std::vector<TPDFImage*> kNone;
    auto it = FPageImages.find(page);
    return it == FPageImages.end() ? kNone : it->second;
}

void TPDFImageManager::Clear() {
    // The borrowed pointers go before the records they point to.
    FPageImages.clear();
    FLastReference.clear();
    FImages.clear();
}

}  // namespace pdf
