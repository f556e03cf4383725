#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pdf {

class TDrawCommand;
class TPDFAction;
class TPDFRenderer;
class TPDFXref;

// Makes the annotation of a draw command: a form field for a text marked as
// one, else a link for a text's Hyperlink or an image's HyperLink.
class TPDFActionUtils {
public:
    // The annotation, completed with the command's box, the page and what
    // the renderer was handed; nullptr when the command gets none. The
    // renderer adds it to the object table.
    static std::unique_ptr<TPDFAction> CreateAction(TDrawCommand& command, TPDFRenderer& renderer);
    // Chooses the kind: a form field; a page link for a link that is a whole
    // number; a file link for one that begins with "FILE://" in any case; a
    // web link for any other. A link that cannot be written safely gets no
    // annotation, and the object table's notes say why.
    static std::unique_ptr<TPDFAction> CreateActionForDrawCommand(TDrawCommand& command, TPDFXref& xref,
                                                                  bool pdfa);

    // The link without the blanks around it.
    static std::string TrimLink(std::string_view link);
    // True when the whole link is a decimal whole number (an optional sign,
    // digits) that fits 32 bits.
    static bool IsPageNumber(std::string_view link, int& pageNo);
};

}  // namespace pdf
