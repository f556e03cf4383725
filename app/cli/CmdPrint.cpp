/*
 * Turns a saved page file into a PDF: the arguments are reduced to one input name and one output
 * name, and PrintPageFile does the reading and printing. Both names must be known before it is
 * called, and each usage error returns 2 without touching a file. Warnings go to standard error
 * and do not change the status. An exception from the printing is left to the caller.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "app/cli/Commands.h"
#include "reports/engine/PrintPages.h"

namespace app {

namespace {

const char* const kPrintUsage =
    "usage: gerador-pdf-cli print PAGES.json -o OUT.pdf\n"
    "\n"
    "Writes the pages of a page file (the report engine's pages as JSON) as one\n"
    "PDF file, through the same device, renderers and settings as a report.\n"
    "The whole page file is read and checked first: a bad file gives an error\n"
    "that names the key path, and no PDF is written.\n";

}  // namespace

int CmdPrint(int argc, char** argv) {
    std::string pagesFile, outFile;
    for (int i = 1; i < argc; ++i) {
        // Arguments are taken from left to right, so --help wins over mistakes that come after it,
        // but not over an error met before it.
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kPrintUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "-o") || !std::strcmp(argv[i], "--output")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gerador-pdf-cli print: %s needs a file name\n\n%s", argv[i], kPrintUsage);
                return 2;
            }
            // Taking the value here advances the loop past it, so a file name that starts with '-'
            // is accepted after -o. When -o is repeated, the last name counts.
            outFile = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            // A lone "-" does not come here, because its second character is the terminator; it is
            // taken as the page file's name.
            std::fprintf(stderr, "gerador-pdf-cli print: unknown option \"%s\"\n\n%s", argv[i], kPrintUsage);
            return 2;
        } else if (pagesFile.empty()) {
            pagesFile = argv[i];
        } else {
            std::fprintf(stderr, "gerador-pdf-cli print: more than one page file given\n\n%s", kPrintUsage);
            return 2;
        }
    }
    if (pagesFile.empty()) {
        std::fprintf(stderr, "gerador-pdf-cli print: no page file given\n\n%s", kPrintUsage);
        return 2;
    }
    if (outFile.empty()) {
        std::fprintf(stderr, "gerador-pdf-cli print: no output file given (-o OUT.pdf names the PDF to write)\n\n%s",
                     kPrintUsage);
        return 2;
    }

    // The whole page file is read and checked before the output file exists.
    const std::size_t pages = reports::PrintPageFile(pagesFile, outFile, [](const std::string& warning) {
        std::fprintf(stderr, "gerador-pdf-cli print: warning: %s\n", warning.c_str());
    });
    std::printf("%zu page(s) written to %s\n", pages, outFile.c_str());
    return 0;
}

}  // namespace app
