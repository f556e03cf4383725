// The profile file target's seeds: the file as the shop-management product
// writes it, in each of its encodings and line ends, with values carried
// over from the record before and values at their fields' limits.

#include <string>
#include <vector>

#include "fuzz/Seeds.h"

namespace fuzz {

namespace {

std::string Record(const std::string& tipo, const std::string& servidor, const std::string& usuario,
                   const std::string& senha, const std::string& descricao, const std::string& end) {
    std::string r = "<CONEXAO>" + end;
    if (!tipo.empty()) r += "<Tipo>" + tipo + "</Tipo>" + end;
    if (!servidor.empty()) r += "<Servidor>" + servidor + "</Servidor>" + end;
    if (!usuario.empty()) r += "<Usuario>" + usuario + "</Usuario>" + end;
    if (!senha.empty()) r += "<Senha>" + senha + "</Senha>" + end;
    if (!descricao.empty()) r += "<Descricao>" + descricao + "</Descricao>" + end;
    return r + "</CONEXAO>" + end;
}

// UTF-16LE with its byte-order mark, from ASCII-and-Latin-1 text given as UTF-8.
std::string Utf16(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xC0 && i + 1 < utf8.size()) c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

}  // namespace

std::vector<std::string> Seeds() {
    const std::string two = Record("MSSQL", "loja-centro,1433", "sa", "Senha#1", "Loja Centro", "\r\n") +
                            Record("", "loja-norte,1433", "", "", "Loja Norte", "\r\n");
    return {
        two,
        "\xEF\xBB\xBF" + Record("MSSQL", "srv", "gerente", "p\xC3\xA1ss", "Filial S\xC3\xA3o Jo\xC3\xA3o", "\n"),
        Utf16(Record("SQLITE", "/var/lib/tellaro/db", "", "", "Embutido", "\r\n")),
        Record("MSSQL", "a\tb", "sa", "x", "Desc", "\r") + "  <Tipo>sobra",
        "Filial S\xE3o Jo\xE3o\r\n" + Record("MSSQL", std::string(35, 's'), std::string(15, 'u'), std::string(15, 'p'),
                                              std::string(30, 'd'), "\r\n"),
        Record("MSSQL", std::string(36, 's'), "sa", "x", "longo demais", "\n"),
        "<CONEXAO><Tipo></Tipo><Servidor>x</Servidor></CONEXAO>",
        std::string(),
    };
}

const char* const kSeedExtension = ".txt";

}  // namespace fuzz
