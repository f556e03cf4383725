/*
 * Switches the whole process to comma decimals and back. The constructor saves the old state
 * before changing anything, tries the installed locales, then compiles one, and leaves the outcome
 * in FActive or FError. Locales and environment belong to the process, so other threads are
 * affected, and nested objects must end in reverse order.
 */
#include "support/CommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/TestSupport.h"

namespace testing_support {

namespace {

class TCommaNumpunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A byte of value 3, not the digit: groups of three, as in 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

bool CFormatsWithComma() {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    return std::string(buffer) == "0,5";
}

}  // namespace

TCommaLocale::TCommaLocale() : FSavedGlobal(std::locale()) {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because later setlocale calls may overwrite the returned text.
    FSavedNumeric = current ? current : "C";
    if (const char* path = std::getenv("LOCPATH")) {
        FHadLocPath = true;
        FSavedLocPath = path;
    }
    // The locale takes ownership of the facet.
    std::locale::global(std::locale(std::locale::classic(), new TCommaNumpunct));

    for (const char* name : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, name) && CFormatsWithComma()) {
            FActive = true;
            return;
        }

    FLocaleDir = std::make_unique<TTempDir>();
    const std::string source = FLocaleDir->File("comma.src");
    std::ofstream(source) << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
    // localedef warns (and exits 1) about the categories the source leaves out.
    auto result = RunCommand({"localedef", "-c", "-i", source, "-f", "ANSI_X3.4-1968", FLocaleDir->File("xx_COMMA")});
    setenv("LOCPATH", FLocaleDir->Path().c_str(), 1);
    if (std::setlocale(LC_NUMERIC, "xx_COMMA") && CFormatsWithComma())
        FActive = true;
    else
        FError = "no comma-decimal locale could be set up: " + result.Output;
}

TCommaLocale::~TCommaLocale() {
    // Must come first: installing a named global locale also resets the C locale, LC_NUMERIC
    // included.
    std::locale::global(FSavedGlobal);
    std::setlocale(LC_NUMERIC, FSavedNumeric.c_str());
    if (FHadLocPath)
        setenv("LOCPATH", FSavedLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

}  // namespace testing_support
