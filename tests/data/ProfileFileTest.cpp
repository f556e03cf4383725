// The profile file: tagged values, records ended by </CONEXAO>, values carried
// over between records, encodings and line ends, field sizes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "data/EProfileFileError.h"
#include "data/ProfileFile.h"
#include "platform/text/CodePage.h"
#include "support/TestSupport.h"

namespace {

using data::EProfileFileError;
using data::GetValidTextFromTo;
using data::TConnectionProfile;

std::vector<TConnectionProfile> Parse(const std::string& bytes) {
    return data::ParseProfileLines(data::ProfileFileLines(bytes));
}

std::string Record(const std::string& tipo, const std::string& servidor, const std::string& usuario,
                   const std::string& senha, const std::string& descricao) {
    return "<CONEXAO>\r\n<Tipo>" + tipo + "</Tipo>\r\n<Servidor>" + servidor + "</Servidor>\r\n<Usuario>" + usuario +
           "</Usuario>\r\n<Senha>" + senha + "</Senha>\r\n<Descricao>" + descricao + "</Descricao>\r\n</CONEXAO>\r\n";
}

TEST(ProfileFile, GetValidTextFromTo) {
    struct {
        const char* Line;
        const char* Expected;
    } cases[] = {
        {"<Servidor>loja,1433</Servidor>", "loja,1433"},
        {"<Servidor>   loja,1433  </Servidor>", "loja,1433"},  // blanks around the value go
        {"<Servidor>lo\tja</Servidor>", "loja"},                // a tab inside is dropped, not a blank
        {"<Servidor>Loja Centro</Servidor>", "Loja Centro"},    // a blank inside stays
        {"<Servidor>\t loja \x01</Servidor>", "loja"},          // leading and trailing control characters go
        {"<Servidor></Servidor>", ""},
        {"<Servidor>loja", ""},                                 // closing tag on another line
        {"loja</Servidor>", ""},
        {"</Servidor>x<Servidor>loja</Servidor>", ""},          // the first closing tag comes first
        {"<Servidor>a</Servidor><Servidor>b</Servidor>", "a"},  // first occurrences only
        {"<servidor>loja</servidor>", ""},                      // tags are matched exactly
        {"  <Servidor>São Paulo</Servidor>  ", "São Paulo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetValidTextFromTo(c.Line, "<Servidor>", "</Servidor>"), c.Expected) << c.Line;
    EXPECT_EQ(GetValidTextFromTo(std::string("<S>a\0b</S>", 10), "<S>", "</S>"), "ab");
}

TEST(ProfileFile, RecordsInFileOrderWithValuesCarriedOver) {
    const std::string file = Record("MSSQL", "matriz,1433", "sa", "s3nha", "Matriz") +
                             // the second record omits <Usuario> and has an empty <Descricao>
                             "<CONEXAO>\r\n<Tipo>MSSQL</Tipo>\r\n<Servidor>filial</Servidor>\r\n<Senha>outra</Senha>\r\n"
                             "<Descricao></Descricao>\r\n</CONEXAO>\r\n";
    auto rows = Parse(file);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Tipo, "MSSQL");
    EXPECT_EQ(rows[0].Servidor, "matriz,1433");
    EXPECT_EQ(rows[0].Usuario, "sa");
    EXPECT_EQ(rows[0].Senha, "s3nha");
    EXPECT_EQ(rows[0].Descricao, "Matriz");
    EXPECT_EQ(rows[1].Servidor, "filial");
    EXPECT_EQ(rows[1].Usuario, "sa");        // carried over from the first record
    EXPECT_EQ(rows[1].Senha, "outra");
    EXPECT_EQ(rows[1].Descricao, "Matriz");  // an empty value keeps the previous one
}

TEST(ProfileFile, RecordBoundaries) {
    // Several values on one line, the end tag on the same line as the last value.
    auto oneLine = Parse("<Tipo>SQLITE</Tipo><Servidor>/srv/db</Servidor><Descricao>Local</Descricao></CONEXAO>");
    ASSERT_EQ(oneLine.size(), 1u);
    EXPECT_EQ(oneLine[0].Servidor, "/srv/db");
    EXPECT_EQ(oneLine[0].Descricao, "Local");
    EXPECT_TRUE(oneLine[0].IsSQLite());

    // A last record without </CONEXAO> lists one network fewer.
    auto unfinished = Parse(Record("A", "one", "u", "p", "First") + "<Servidor>two</Servidor>\r\n<Descricao>Second</Descricao>\r\n");
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(unfinished[0].Descricao, "First");

    // A value whose closing tag is on the next line gives nothing from either line.
    auto split = Parse(Record("A", "one", "u", "p", "First") + "<Servidor>two\r\n</Servidor>\r\n</CONEXAO>\r\n");
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].Servidor, "one");

    // The end tag is matched exactly, and only once per line.
    EXPECT_TRUE(Parse("<Servidor>x</Servidor></conexao>").empty());
    EXPECT_EQ(Parse("<Servidor>x</Servidor></CONEXAO></CONEXAO>").size(), 1u);
    EXPECT_TRUE(Parse("").empty());
}

TEST(ProfileFile, EncodingsAndLineEnds) {
    const std::string text = "<Descricao>Estação</Descricao>\n</CONEXAO>\n";
    auto body = [](const std::string& eol) {
        return "<Servidor>s1</Servidor>" + eol + "<Descricao>D1</Descricao>" + eol + "</CONEXAO>" + eol +
               "<Servidor>s2</Servidor>" + eol + "</CONEXAO>";
    };
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        auto rows = Parse(body(eol));
        ASSERT_EQ(rows.size(), 2u) << testing::PrintToString(eol);
        EXPECT_EQ(rows[1].Servidor, "s2");
        EXPECT_EQ(rows[1].Descricao, "D1");
    }
    // LF CR is two line ends, so the value and the end tag are on lines of their own.
    EXPECT_EQ(data::ProfileFileLines("a\n\rb").size(), 3u);
    EXPECT_EQ(data::ProfileFileLines("a\r\nb\r\n").size(), 2u);

    // ANSI code page (1252 by default) without a byte-order mark.
    platform::SetAnsiCodePage(1252);
    auto ansi = Parse(platform::ToAnsi(text));
    ASSERT_EQ(ansi.size(), 1u);
    EXPECT_EQ(ansi[0].Descricao, "Estação");
    // UTF-8 with its mark.
    auto utf8 = Parse("\xEF\xBB\xBF" + text);
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0].Descricao, "Estação");
    // Without the mark, UTF-8 bytes are read as ANSI, as the product's files are.
    EXPECT_EQ(Parse(text)[0].Descricao, "EstaÃ§Ã£o");
    // UTF-16 in both byte orders.
    const std::u16string wide = u"<Descricao>Estação</Descricao>\r\n</CONEXAO>\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t u : wide) {
        le += static_cast<char>(u & 0xFF), le += static_cast<char>(u >> 8);
        be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
    }
    for (const auto& bytes : {le, be}) {
        auto rows = Parse(bytes);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Descricao, "Estação");
    }
}

TEST(ProfileFile, BadBytesNameTheirLine) {
    struct {
        std::string Bytes;
        int Line;
    } cases[] = {
        {"\xEF\xBB\xBF<Servidor>a</Servidor>\r\n<Descricao>\xC3(</Descricao>\r\n", 2},
        {std::string("\xFF\xFE<\0\r\0\n\0\x00\xD8x\0", 12), 2},  // an unpaired surrogate
        {std::string("\xFF\xFE<\0>", 5), 1},                     // half a code unit at the end
    };
    for (const auto& c : cases) {
        try {
            data::ProfileFileLines(c.Bytes);
            ADD_FAILURE() << "no error for line " << c.Line;
        } catch (const EProfileFileError& e) {
            EXPECT_EQ(e.Line(), c.Line) << e.what();
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.Line)), std::string::npos) << e.what();
        }
    }
}

// Longer values are refused, not cut: a cut server, user or password would
// connect elsewhere or fail with a misleading message.
TEST(ProfileFile, ValuesLongerThanTheirFieldAreRefusedByLine) {
    struct {
        const char* Tag;
        int Size;
    } fields[] = {{"Tipo", 20}, {"Servidor", 35}, {"Usuario", 15}, {"Senha", 15}, {"Descricao", 30}};
    for (const auto& f : fields) {
        const std::string tag = f.Tag;
        auto line = [&](int n) { return "<" + tag + ">" + std::string(n, 'x') + "</" + tag + ">"; };
        auto fits = Parse("<CONEXAO>\n" + line(f.Size) + "\n</CONEXAO>\n");
        ASSERT_EQ(fits.size(), 1u) << tag;
        // Size in characters, not bytes.
        EXPECT_EQ(Parse("\xEF\xBB\xBF<" + tag + ">" + std::string(f.Size - 1, 'x') + "ç</" + tag + ">\n</CONEXAO>").size(), 1u) << tag;
        try {
            Parse("<CONEXAO>\n" + line(f.Size + 1) + "\n</CONEXAO>\n");
            ADD_FAILURE() << tag;
        } catch (const EProfileFileError& e) {
            EXPECT_EQ(e.Line(), 2) << e.what();
            const std::string message = e.what();
            EXPECT_NE(message.find("<" + tag + ">"), std::string::npos) << message;
            EXPECT_NE(message.find(std::to_string(f.Size)), std::string::npos) << message;
            EXPECT_EQ(message.find(std::string(f.Size + 1, 'x')), std::string::npos) << "the value is not shown";
        }
    }
}

TEST(ProfileFile, ReadingTheFile) {
    testing_support::TTempDir dir;
    EXPECT_FALSE(data::ReadProfileFile(dir.File("missing.txt")).has_value());

    std::ofstream(dir.File("ArqID8.txt"), std::ios::binary) << Record("MSSQL", "loja,1433", "sa", "x", "Loja");
    auto rows = data::ReadProfileFile(dir.File("ArqID8.txt"));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].Descricao, "Loja");

    std::ofstream(dir.File("long.txt"), std::ios::binary)
        << Record("MSSQL", "loja", "sa", std::string(16, 'p'), "Loja");
    try {
        data::ReadProfileFile(dir.File("long.txt"));
        ADD_FAILURE();
    } catch (const EProfileFileError& e) {
        EXPECT_EQ(e.Line(), 5);
        EXPECT_NE(std::string(e.what()).find(dir.File("long.txt")), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find(std::string(16, 'p')), std::string::npos) << e.what();
    }

    EXPECT_THROW(data::ReadProfileFile(dir.Path()), EProfileFileError);  // a folder
    if (geteuid() != 0) {
        chmod(dir.File("ArqID8.txt").c_str(), 0);
        EXPECT_THROW(data::ReadProfileFile(dir.File("ArqID8.txt")), EProfileFileError);
    }
}

}  // namespace
