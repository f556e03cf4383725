#pragma once

#include <locale>
#include <memory>
#include <string>

#include "support/TestSupport.h"

namespace testing_support {

// While alive, the C library's numeric locale and the C++ global locale use
// "," as decimal separator and "." for thousands, as a Portuguese or German
// system does. An installed pt_BR or de_DE locale is used when there is one;
// otherwise a numeric-only locale is compiled with localedef into a temporary
// folder. Everything is restored on destruction.
class TCommaLocale {
public:
    TCommaLocale();
    ~TCommaLocale();
    TCommaLocale(const TCommaLocale&) = delete;
    TCommaLocale& operator=(const TCommaLocale&) = delete;

    // The C library formats 0.5 as "0,5".
    bool Active() const { return FActive; }
    const std::string& Error() const { return FError; }

private:
    bool FActive = false;
    std::string FError;
    std::string FSavedNumeric;
    std::locale FSavedGlobal;
    std::unique_ptr<TTempDir> FLocaleDir;
    std::string FSavedLocPath;
    bool FHadLocPath = false;
};

}  // namespace testing_support
