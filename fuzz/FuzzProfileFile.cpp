// Fuzz target of the profile file reader: any bytes are decoded into lines
// and parsed into networks. A file that breaks the format is the reader's
// own error; anything else, a crash, a leak or undefined behaviour is a
// finding, and so is a network with a value that is not valid UTF-8, holds a
// line end, a tab or a zero, or is longer than its field.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/EProfileFileError.h"
#include "data/ProfileFile.h"
#include "platform/text/Unicode.h"

namespace {

void CheckValue(const std::string& value, int size) {
    int characters = 0;
    for (std::size_t i = 0; i < value.size();) {
        bool malformed = false;
        const char32_t c = platform::NextUtf8Char(value, i, &malformed);
        if (malformed || c == U'\0' || c == U'\t' || c == U'\n' || c == U'\r') std::abort();
        ++characters;
    }
    if (characters > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& p : data::ParseProfileLines(data::ProfileFileLines(bytes))) {
            CheckValue(p.Tipo, data::TConnectionProfile::kTipoSize);
            CheckValue(p.Servidor, data::TConnectionProfile::kServidorSize);
            CheckValue(p.Usuario, data::TConnectionProfile::kUsuarioSize);
            CheckValue(p.Senha, data::TConnectionProfile::kSenhaSize);
            CheckValue(p.Descricao, data::TConnectionProfile::kDescricaoSize);
        }
    } catch (const data::EProfileFileError&) {
    }
    return 0;
}
