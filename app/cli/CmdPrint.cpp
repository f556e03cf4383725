#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/cli/Commands.h"
#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/TDevice.h"
#include "pdf/core/TDeviceClass.h"
#include "pdf/core/TPDFDevice.h"
#include "reports/engine/TPageFile.h"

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
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kPrintUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "-o") || !std::strcmp(argv[i], "--output")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gerador-pdf-cli print: %s needs a file name\n\n%s", argv[i], kPrintUsage);
                return 2;
            }
            outFile = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "gerador-pdf-cli print: unknown option \"%s\"\n\n%s", argv[i], kPrintUsage);
            return 2;
        } else if (pagesFile.empty()) {
            pagesFile = argv[i];
        } else {
            std::fprintf(stderr, "gerador-pdf-cli print: more than one page file given\n\n%s", kPrintUsage);
            return 2;
        }
    }
    if (pagesFile.empty() || outFile.empty()) {
        std::fputs(kPrintUsage, stderr);
        return 2;
    }

    // Read everything before the output file exists.
    reports::TPageFile file = reports::TPageFile::LoadFromFile(pagesFile);

    const pdf::TDeviceClass* deviceClass = pdf::FindDeviceClass(file.Device());
    std::unique_ptr<pdf::TDevice> device = deviceClass->Create();
    auto* pdfDevice = dynamic_cast<pdf::TPDFDevice*>(device.get());
    if (!pdfDevice) {
        std::fprintf(stderr, "gerador-pdf-cli print: device \"%s\" does not write PDF files\n", file.Device().c_str());
        return 1;
    }
    pdfDevice->SetFileName(outFile);
    pdfDevice->SetPDFSettings(file.PDFSettings());
    try {
        pdfDevice->StartJob();
        for (auto& page : file.Pages()) pdfDevice->ReceivePage(page);
        pdfDevice->EndJob();
    } catch (...) {
        pdfDevice->CancelJob();  // removes the partial file
        throw;
    }
    std::printf("%zu page(s) written to %s\n", file.Pages().size(), outFile.c_str());
    return 0;
}

}  // namespace app
