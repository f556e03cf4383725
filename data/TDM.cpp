/*
 * Sets up the shared fields at construction: both constructors end in DataModuleCreate, which
 * derives the program's folder. The connection is created with its default settings but not opened
 * here.
 */
#include "data/TDM.h"

#include <filesystem>
#include <system_error>

#include "platform/ProgramPath.h"

namespace data {

TDM::TDM() : TDM(platform::ProgramFileName()) {}

TDM::TDM(const std::string& programFileName) { DataModuleCreate(programFileName); }

void TDM::DataModuleCreate(const std::string& programFileName) {
    namespace fs = std::filesystem;
    // "/opt/app/prog" gives "/opt/app/" after the next step; a bare "prog" gives an empty folder,
    // and then no Banco folder is made.
    Pasta_Principal = fs::path(programFileName).parent_path().string();
    if (!Pasta_Principal.empty()) {
        // For a program in the root folder the path is already "/".
        if (Pasta_Principal.back() != '/') Pasta_Principal += '/';
        // Kept for the suite's other programs; a failure to create it is not an error.
        std::error_code ec;
        if (!fs::is_directory(Pasta_Principal + "Banco", ec)) fs::create_directories(Pasta_Principal + "Banco", ec);
    }
    Ordem_Prod_Classes = "-1";
    Ordem_Prod_Subclasses = "-1";
    Ordem_Prod_Grupos = "-1";
    Ordem_Prod_Familias = "-1";
    Ordem_Prod_Fabri = "-1";
    Ordem_Prod_Pesq1 = "-1";
    Ordem_Prod_Pesq2 = "-1";
    Ordem_Prod_Pesq3 = "-1";
    Extra1.clear();
    Extra2.clear();
    Extra3.clear();
}

}  // namespace data
