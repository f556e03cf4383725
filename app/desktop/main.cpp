// gerador-pdf: the desktop program. The data module and the report module
// (inside the poller service), the main window and the network chooser are
// created in this order; the chooser reads the profile file when it is made.

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/desktop/DesignerActions.h"
#include "app/desktop/Pictures.h"
#include "app/desktop/TFrmEscolhaRede.h"
#include "app/desktop/TQtMessageBoxes.h"
#include "app/desktop/TQtPrompts.h"
#include "app/desktop/TReportExplorer.h"
#include "app/desktop/TWindowPollerView.h"
#include "app/desktop/TfrmPrincipalTL.h"
#include "reports/TConnectionProfiles.h"
#include "reports/TDesignerEntry.h"
#include "reports/TPollerService.h"

namespace {

const char* const kUsage =
    "usage: gerador-pdf [--profiles FILE] [--output-dir DIR]\n"
    "\n"
    "The desktop program: it connects through a network of the profile file (chosen in its\n"
    "chooser), brings the program's tables up to date, then polls the PDF requests from behind\n"
    "its notification-area icon. Ctrl+R on its window opens the report explorer.\n"
    "\n"
    "  --profiles FILE   the shop-management product's profile file (default:\n"
    "                    /etc/tarn8/ArqID8.txt)\n"
    "  --output-dir DIR  the folder of the PDF files (default: /var/lib/corvalis/PDF/); it must\n"
    "                    exist: the report job does not create it\n";

}  // namespace

int main(int argc, char** argv) {
    std::string profiles = reports::TConnectionProfiles::DefaultFileName();
    reports::TPollerService::TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--profiles" || arg == "--output-dir") {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "gerador-pdf: %s needs a value\n\n%s", arg.c_str(), kUsage);
                return 2;
            }
            const std::string value = argv[++i];
            if (arg == "--profiles")
                profiles = value;
            else
                options.OutputFolder = value.back() == '/' ? value : value + "/";
            continue;
        }
        if (arg.rfind("-", 0) == 0) continue;  // Qt's own options (-platform, -style, ...)
        std::fprintf(stderr, "gerador-pdf: unexpected argument \"%s\"\n\n%s", arg.c_str(), kUsage);
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gerador-pdf"));
    // No display name: the platform would append it to every window's caption.
    QApplication::setDesktopFileName(QStringLiteral("gerador-pdf"));
    QApplication::setWindowIcon(app::AppIcon());
    // Hidden behind its icon, the window is not "closed": the program ends only
    // through "Finalizar", the close box or the chooser's close picture.
    QApplication::setQuitOnLastWindowClosed(false);

    app::TQtMessageBoxes boxes;
    app::TQtPrompts prompts;
    app::TWindowPollerView view;
    reports::TPollerService service(options, view);
    const auto terminate = [] { QCoreApplication::quit(); };
    const auto runExplorer = [&](QWidget* parent, reports::TDesignerEntry& entry, QString& error) {
        app::TReportExplorer explorer(entry.Storage(), boxes, prompts, app::DesignerActions(entry, boxes), parent);
        return explorer.Execute(error);
    };

    app::TfrmPrincipalTL frmPrincipalTL(service, view, boxes, terminate, runExplorer);
    auto* frmEscolhaRede = new app::TFrmEscolhaRede(
        profiles, [&](const reports::TConnectionProfile& profile) { service.Connect(profile); }, boxes, terminate);
    frmPrincipalTL.SetFrmEscolhaRede(frmEscolhaRede);
    frmPrincipalTL.show();
    return QApplication::exec();
}
