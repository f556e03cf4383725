#pragma once

#include <string>
#include <string_view>

#include "pdf/core/TPDFAction.h"

namespace pdf {

// A link that opens a web address (a URI action).
class TPDFActionURL : public TPDFAction {
public:
    // "http://" in front of a link that holds a hyphen and begins with none
    // of "http://", "https://", "ftp://", "mailto:", "tel:" (in any case);
    // any other link as it is.
    virtual std::string ProcessHyperLink(const std::string& link) const;
    // Stores the link after ProcessHyperLink.
    virtual void SetHyperLink(const std::string& link);
    void CreateAction() override;

    // The link as a URI, 7-bit ASCII as the action's entry must be: spaces,
    // characters outside ASCII and the few a URI cannot hold are
    // percent-encoded (UTF-8), a "%" that starts no escape as well. Empty,
    // with the reason, for a link that cannot be opened as a web address: a
    // control character, or a scheme other than http, https, ftp, mailto and
    // tel (javascript:, file:, data:, ... run code or open local files).
    static std::string ToURI(std::string_view link, std::string& reason);

    std::string HyperLink;
};

}  // namespace pdf
