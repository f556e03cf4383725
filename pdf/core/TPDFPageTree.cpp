/*
 * Collects the page tree in a memory buffer, since its list of children and its count are complete
 * only after the last page. The calls run StartPageTree, AddPageChild for each page, EndPageTree.
 * Pages 5 and 9 give the entries "5 0 R" and "9 0 R" and a count of 2.
 */
#include "pdf/core/TPDFPageTree.h"

#include "pdf/core/EPDFError.h"
#include "platform/Stream.h"

namespace pdf {

TPDFPageTree::TPDFPageTree() = default;
TPDFPageTree::~TPDFPageTree() = default;

void TPDFPageTree::StartPageTree() {
    FMemoryStream = std::make_unique<platform::TMemoryStream>();
    FPageCount = 0;
    WriteMSLine(*FMemoryStream, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSLine(*FMemoryStream, "<< /Type /Pages");
    WriteMSLine(*FMemoryStream, "/Kids[");
}

void TPDFPageTree::AddPageChild(int objectNumber) {
    if (!FMemoryStream) throw EPDFError("page tree: a page was added before the tree was started");
    WriteMSLine(*FMemoryStream, std::to_string(objectNumber) + " 0 R");
    ++FPageCount;
}

void TPDFPageTree::EndPageTree() {
    if (!FMemoryStream) throw EPDFError("page tree: ended before it was started");
    if (!FOutputStream) throw EPDFError("page tree: no output stream");
    WriteMSLine(*FMemoryStream, "]");
    WriteMSLine(*FMemoryStream, "/Count " + std::to_string(FPageCount));
    WriteMSLine(*FMemoryStream, ">>");
    WriteMSLine(*FMemoryStream, "endobj");
    // Has to be read before the write below moves the position past the start of the object.
    SetByteOffset(FOutputStream->Position());
    FOutputStream->Write(FMemoryStream->Data());
    // Without the buffer, another add or end throws until the tree is started again.
    FMemoryStream.reset();
}

}  // namespace pdf
