/*
 * Reads the first line of a file as a password; an empty file gives an empty password and true,
 * while a file that cannot be opened gives false.
 */
#include "app/cli/PasswordFile.h"

#include <fstream>

namespace app {

bool ReadPasswordFile(const std::string& file, std::string& password) {
    std::ifstream in(file);
    if (!in) return false;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return !in.bad();
}

}  // namespace app
