/*
 * Fills the demo databases with a small shop, its report layouts and a queue of report requests.
 * The customers, products and two sales come from fixed tables, while one customer's account
 * entries are drawn from a seeded number sequence, so the shop's data is repeatable. Amounts are
 * summed in whole cents and become decimals only when stored or printed. Payment codes and
 * barcodes are computed from the same data as the rows, with their check digits.
 * CreateMessagingTables must run before QueueRequests, which writes to the table and the column it
 * adds.
 */
#include "reports/TDemoData.h"

#include <cstdio>

#include "data/TConexao.h"
#include "data/TGerenciadorTabelaRel.h"
#include "data/TQuery.h"
#include "reports/engine/EmbeddedTexts.h"

namespace reports {

namespace {

// Runs one statement; the parameters fill the question marks in order.
void Exec(data::TConexao& conexao, const std::string& sql, std::vector<data::TParam> params = {}) {
    data::TQuery q(conexao);
    q.SetSQL(sql);
    q.SetParams(std::move(params));
    q.ExecSQL();
}

// A fixed sequence of numbers, so that every run makes the same shop.
class TSequence {
public:
    // Returns 0 to below - 1; below must be positive. The unsigned state wraps at 32 bits by
    // design, and the upper bits are used because the low bits of such a generator repeat after
    // short cycles.
    int Next(int below) {
        FState = FState * 1103515245u + 12345u;
        return static_cast<int>((FState >> 16) % static_cast<unsigned>(below));
    }

private:
    unsigned FState = 20240301u;
};

struct TCliente {
    const char* Nome;
    const char* Documento;
    const char* Telefone;
    const char* Endereco;
    const char* Bairro;
};
// The position plus one becomes the customer's codigo, which TVenda::Cliente refers to, so
// reordering this list gives the sales to other customers.
const TCliente kClientes[] = {
    {"Maria Aparecida dos Santos", "123.456.789-09", "(19) 98765-4321", "Rua das Palmeiras, 245", "Jardim Guanabara"},
    {"José Carlos de Oliveira", "987.654.321-00", "(19) 99123-4567", "Av. Orosimbo Maia, 1020, ap. 73", "Cambuí"},
    {"Restaurante Sabor Caseiro Ltda.", "23.456.789/0001-57", "(19) 3251-7788", "Rua Barão de Jaguara, 880", "Centro"},
    {"Ana Paula Ferreira Lima", "321.654.987-91", "(19) 98111-2233", "Rua Padre Vieira, 1377", "Bosque"},
    {"Padaria Pão Quente ME", "34.567.890/0001-10", "(19) 3242-1010", "Av. Andrade Neves, 1500", "Botafogo"},
    {"Francisco de Assis Pereira", "456.789.123-45", "(19) 99876-5544", "Rua Coronel Quirino, 612", "Cambuí"},
};

struct TProduto {
    const char* Descricao;
    const char* Marca;
    const char* Unidade;
    double Preco;
};
// The position plus one is the product's codigo, the number TItem::Produto uses and the source of
// its barcode. Add new products at the end to keep the existing ones stable.
const TProduto kProdutos[] = {
    {"Arroz Branco Tipo 1 5 kg", "Bom Grão", "pct", 27.90},
    {"Feijão Carioca Tipo 1 1 kg", "Bom Grão", "pct", 8.49},
    {"Café Torrado e Moído Tradicional 500 g", "Serra Azul", "pct", 18.90},
    {"Açúcar Refinado 1 kg", "Doce Vale", "pct", 4.99},
    {"Óleo de Soja 900 ml", "Da Fazenda", "un", 6.79},
    {"Leite UHT Integral 1 L", "Da Fazenda", "cx", 5.49},
    {"Macarrão Espaguete nº 8 500 g", "Nonna Rosa", "pct", 4.29},
    {"Farinha de Trigo Especial 1 kg", "Moinho Real", "pct", 5.89},
    {"Sal Refinado Iodado 1 kg", "Marinho", "pct", 2.79},
    {"Molho de Tomate Tradicional 340 g", "Nonna Rosa", "sachê", 2.99},
    {"Biscoito Cream Cracker 400 g", "Crocante", "pct", 5.59},
    {"Achocolatado em Pó 400 g", "Chocolândia", "lata", 9.99},
    {"Sabão em Pó Multiação 1,6 kg", "Limpa Tudo", "cx", 21.90},
    {"Detergente Líquido Neutro 500 ml", "Limpa Tudo", "un", 2.49},
    {"Papel Higiênico Folha Dupla 12 rolos", "Maciez", "pct", 19.90},
    {"Creme Dental Menta 90 g", "Sorriso", "un", 4.49},
    {"Queijo Muçarela Fatiado", "Laticínios Serra", "kg", 49.90},
    {"Presunto Cozido Fatiado", "Frios do Sul", "kg", 39.90},
    {"Banana Prata", "Hortifrúti", "kg", 6.99},
    {"Tomate Italiano", "Hortifrúti", "kg", 8.99},
    {"Pão Francês", "Padaria da casa", "kg", 16.90},
};
constexpr int kProdutoCount = static_cast<int>(sizeof kProdutos / sizeof kProdutos[0]);

struct TItem {
    int Produto;  // 1-based
    double Quantidade;
};
// Desconto is an amount of money taken off the whole sale, not a percentage.
struct TVenda {
    int Numero;
    const char* Data;
    int Cliente;
    const char* Vendedor;
    const char* Pagamento;
    double Desconto;
    const char* Observacao;
    std::vector<TItem> Itens;
};

// Customer 1 is Maria Aparecida dos Santos and 3 is the restaurant. Requests repeats these sale
// numbers and names, so change both together.
const TVenda kVendas[] = {
    {1001, "2024-06-28 10:42:00", 1, "Carla Mendes", "PIX", 5.00, "Entregar após as 14h; portão azul.",
     {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {6, 6}, {7, 3}, {10, 4}, {11, 2}, {16, 2}, {19, 1.245}, {20, 0.870}, {21, 0.450}}},
    {1002, "2024-06-28 11:15:00", 3, "Roberto Alves", "PIX", 30.00,
     "Pedido semanal do restaurante. Conferir a validade dos frios na entrega.",
     {{1, 4},  {2, 6},  {3, 3},     {4, 5},     {5, 6},     {6, 24}, {7, 10}, {8, 5},  {9, 3},  {10, 12}, {11, 4},
      {12, 2}, {13, 2}, {14, 6},    {15, 3},    {16, 4},    {17, 3.5}, {18, 2.75}, {19, 6.3}, {20, 8.125}, {21, 4.2}}},
};

std::int64_t Cents(double v) { return static_cast<std::int64_t>(v * 100 + (v < 0 ? -0.5 : 0.5)); }

// Takes an amount of zero or more: 5 gives "0.05" and 1250 gives "12.50". The point is written
// out, so no locale can change it.
std::string Money(std::int64_t cents) {
    char b[32];
    std::snprintf(b, sizeof b, "%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
    return b;
}

// Writes the id, the length in two digits and the value: Field("53", "986") gives "5303986". The
// length counts bytes, not characters, and two digits limit a value to 99 bytes.
std::string Field(const std::string& id, const std::string& value) {
    char len[8];
    std::snprintf(len, sizeof len, "%02zu", value.size());
    return id + len + value;
}

// CRC-16/CCITT-FALSE, as the BR Code asks for.
std::string Crc16(const std::string& data) {
    unsigned crc = 0xFFFF;
    for (unsigned char c : data) {
        // Each byte enters at the top of the 16-bit register. Bits shifted beyond bit 15 do not
        // affect the test in the loop and are masked off after the eighth shift.
        crc ^= static_cast<unsigned>(c) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        crc &= 0xFFFF;
    }
    char b[8];
    // Leading zeros are kept because the "6304" before the checksum promises four characters.
    std::snprintf(b, sizeof b, "%04X", crc);
    return b;
}

// Each line is rounded to cents before it is added, so the total is an exact sum of line amounts.
// Produto counts from 1, hence the - 1.
std::int64_t SaleCents(const TVenda& v) {
    std::int64_t total = 0;
    for (const auto& i : v.Itens) total += Cents(i.Quantidade * kProdutos[i.Produto - 1].Preco);
    return total - Cents(v.Desconto);
}

// Days from 1 Jan 1970 to the civil date.
int DaysFromCivil(int y, int m, int d) {
    // January and February count as the end of the year before, which puts a leap day last and
    // keeps the month lengths regular. 10 Jul 2024 has era 5, yoe 24, doy 131 and doe 8897, which
    // gives day 19914.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string CivilFromDays(int z) {
    // The reverse of DaysFromCivil, through the same March-based year. The divisions in yoe take
    // out the leap days, and mp is 0 for March: doy 131 gives mp 4, so July, and d = 131 - 122 + 1
    // = 10.
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    const int y = yoe + era * 400 + (m <= 2);
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

}  // namespace

// Appends the check digit that brings the weighted sum to a multiple of ten, with weights 1 and 3
// alternating from the left. 789451200037 sums to 86, so the digit is 4. The outer % 10 turns a 10
// into 0 when the sum is already a multiple. The text must hold twelve digits; they are not
// checked.
std::string TDemoData::Ean13(const std::string& twelve) {
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
    return twelve + static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string TDemoData::PixPayload(const std::string& key, std::int64_t cents, const std::string& name,
                                  const std::string& city, const std::string& txid) {
    // Fields 26 and 62 hold fields themselves, so the outer length counts the inner ids and
    // lengths: the txid "PED1001" becomes "0507PED1001" and then "62110507PED1001".
    std::string payload = Field("00", "01") + Field("26", Field("00", "br.gov.bcb.pix") + Field("01", key)) +
                          Field("52", "0000") + Field("53", "986") + Field("54", Money(cents)) + Field("58", "BR") +
                          Field("59", name) + Field("60", city) + Field("62", Field("05", txid)) + "6304";
    // The checksum also covers its own id and length, which is why "6304" is already in the
    // payload here.
    return payload + Crc16(payload);
}

// Builds the 44 digits of the slip's barcode: bank, "9", check digit, due factor, value in cents
// and free field. That length needs a bank of 3 digits, a factor of at most 4, and a free field of
// 25.
std::string TDemoData::BoletoCodigo(const std::string& bank, int dueFactor, std::int64_t cents,
                                    const std::string& freeField) {
    char factor[8], value[16];
    std::snprintf(factor, sizeof factor, "%04d", dueFactor);
    std::snprintf(value, sizeof value, "%010lld", static_cast<long long>(cents));
    const std::string rest = std::string(factor) + value + freeField;
    const std::string without = bank + "9" + rest;  // the 43 digits without the check digit
    // Weights run 2 to 9 from the rightmost digit and then start again at 2.
    int sum = 0, weight = 2;
    for (std::size_t i = without.size(); i-- > 0;) {
        sum += (without[i] - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    int dv = 11 - sum % 11;
    // The subtraction gives 1 to 11. Remainders 0 and 1 lead to 11 and 10, which do not fit in one
    // digit, so they become 1.
    if (dv == 0 || dv == 10 || dv == 11) dv = 1;
    return bank + "9" + static_cast<char>('0' + dv) + rest;
}

// Creates and fills the shop's tables in T8_Real. They must not exist yet, since the CREATE
// statements have no IF NOT EXISTS.
void TDemoData::CreateShop(data::TConexao& c) {
    Exec(c, "CREATE TABLE T8_Real.empresa (razao_social TEXT, nome_fantasia TEXT, cnpj TEXT, endereco TEXT, cidade TEXT, "
            "uf TEXT, telefone TEXT, site TEXT, chave_pix TEXT, logo BLOB)");
    Exec(c, "INSERT INTO T8_Real.empresa VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {"Bom Preço Comércio de Alimentos Ltda.", "Mercado Bom Preço", "12.345.678/0001-95", "Av. Brasil, 1500 - Centro",
          "Campinas", "SP", "(19) 3232-4455", "www.bompreco.com.br", "pix@bompreco.com.br",
          data::TParam::Blob(std::string(DemoLogo()))});

    Exec(c, "CREATE TABLE T8_Real.clientes (codigo INTEGER PRIMARY KEY, nome TEXT, cpf_cnpj TEXT, telefone TEXT, "
            "endereco TEXT, bairro TEXT, cidade TEXT, uf TEXT, boleto_codigo TEXT, boleto_vencimento TEXT, boleto_valor REAL)");
    int codigo = 0;
    for (const auto& cl : kClientes)
        Exec(c, "INSERT INTO T8_Real.clientes (codigo, nome, cpf_cnpj, telefone, endereco, bairro, cidade, uf) "
                "VALUES (?, ?, ?, ?, ?, ?, 'Campinas', 'SP')",
             {data::TParam(++codigo), cl.Nome, cl.Documento, cl.Telefone, cl.Endereco, cl.Bairro});

    Exec(c, "CREATE TABLE T8_Real.produtos (codigo INTEGER PRIMARY KEY, descricao TEXT, marca TEXT, unidade TEXT, "
            "ean TEXT, preco REAL)");
    for (int i = 0; i < kProdutoCount; ++i) {
        char twelve[16];
        // Three, four and five digits make the twelve that Ean13 needs: product 1 gives
        // 789451200037. The multiple of 37 keeps the codes distinct.
        std::snprintf(twelve, sizeof twelve, "789%04d%05d", 4512, (i + 1) * 37);
        Exec(c, "INSERT INTO T8_Real.produtos VALUES (?, ?, ?, ?, ?, ?)",
             {data::TParam(i + 1), kProdutos[i].Descricao, kProdutos[i].Marca, kProdutos[i].Unidade, Ean13(twelve),
              data::TParam(kProdutos[i].Preco)});
    }

    Exec(c, "CREATE TABLE T8_Real.vendas (numero INTEGER PRIMARY KEY, data TEXT, cliente INTEGER, vendedor TEXT, "
            "forma_pagamento TEXT, desconto REAL, observacao TEXT, pix_payload TEXT)");
    Exec(c, "CREATE TABLE T8_Real.vendas_itens (venda INTEGER, item INTEGER, produto INTEGER, quantidade REAL, "
            "preco_unitario REAL, PRIMARY KEY (venda, item))");
    for (const auto& v : kVendas) {
        // The payment code asks for the sale's total after the discount, computed from the same
        // items that are inserted below.
        const std::string pix = PixPayload("pix@bompreco.com.br", SaleCents(v), "MERCADO BOM PRECO", "CAMPINAS",
                                           "PED" + std::to_string(v.Numero));
        Exec(c, "INSERT INTO T8_Real.vendas VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {data::TParam(v.Numero), v.Data, data::TParam(v.Cliente), v.Vendedor, v.Pagamento, data::TParam(v.Desconto),
              v.Observacao, pix});
        int item = 0;
        // The price is copied into the sale's row, and item numbers restart at 1 for each sale to
        // form the key with the sale number.
        for (const auto& i : v.Itens)
            Exec(c, "INSERT INTO T8_Real.vendas_itens VALUES (?, ?, ?, ?, ?)",
                 {data::TParam(v.Numero), data::TParam(++item), data::TParam(i.Produto), data::TParam(i.Quantidade),
                  data::TParam(kProdutos[i.Produto - 1].Preco)});
    }

    // The restaurant buys on credit most days and pays on Fridays.
    Exec(c, "CREATE TABLE T8_Real.lancamentos (id INTEGER PRIMARY KEY, cliente INTEGER, data TEXT, documento TEXT, "
            "historico TEXT, debito REAL, credito REAL)");
    // How many numbers a day draws depends on its branches, so one more or one less call to Next
    // changes every later entry, and with them the final slip.
    TSequence random;
    int id = 0, pedido = 870;
    // In cents, and negative while the customer owes money: purchases subtract, payments add.
    std::int64_t balance = 0;
    const int first = DaysFromCivil(2023, 11, 1), last = DaysFromCivil(2024, 6, 28);
    for (int day = first; day <= last; ++day) {
        // Day 0, 1 Jan 1970, was a Thursday, and (0 + 4) % 7 is 4. The last day, 28 Jun 2024, is
        // day 19902 and gives 5, a Friday.
        const int weekday = (day + 4) % 7;  // 0 Sunday
        if (weekday == 0) continue;
        const std::string date = CivilFromDays(day);
        // Draws 0 to 6 out of ten make a purchase, of 80.00 to 899.99. It is booked before the
        // payment below, so a Friday's purchase is already part of what is paid.
        if (random.Next(10) < 7) {
            const std::int64_t cents = 8000 + random.Next(82000);
            std::string historico = "Compra a prazo - pedido " + std::to_string(++pedido);
            if (random.Next(9) == 0)
                historico += " (entrega fora de rota, recebida pelo gerente; inclui caixas retornáveis e taxa de entrega)";
            Exec(c, "INSERT INTO T8_Real.lancamentos VALUES (?, ?, ?, ?, ?, ?, 0)",
                 {data::TParam(++id), data::TParam(kExtratoCliente), date, "PED " + std::to_string(pedido), historico,
                  data::TParam(static_cast<double>(cents) / 100)});
            balance -= cents;
        }
        // The payment is 70 to 94 percent of the debt, rounded down, so something always stays
        // open. With 1000.00 owed and a draw of 10, 800.00 is paid and the balance becomes
        // -200.00.
        if (weekday == 5 && balance < 0) {
            // Pays most of what is open; a bank slip or PIX.
            const std::int64_t cents = (-balance) * (70 + random.Next(25)) / 100;
            const bool pix = random.Next(2) == 0;
            // A braced list is evaluated from left to right, so the document number already sees
            // the raised id: entry 12 gets 10012.
            Exec(c, "INSERT INTO T8_Real.lancamentos VALUES (?, ?, ?, ?, ?, 0, ?)",
                 {data::TParam(++id), data::TParam(kExtratoCliente), date,
                  (pix ? "PIX " : "BOL ") + std::to_string(10000 + id),
                  std::string(pix ? "Pagamento recebido por PIX" : "Pagamento de boleto - compensado"),
                  data::TParam(static_cast<double>(cents) / 100)});
            balance += cents;
        }
    }
    Exec(c, "INSERT INTO T8_Real.lancamentos VALUES (?, ?, '2024-06-28', 'DEV 5521', "
            "'Devolução de mercadoria avariada - nota fiscal 5521', 0, 42.5)",
         {data::TParam(++id), data::TParam(kExtratoCliente)});
    // The same 42.50 as the credit just inserted; the two must stay equal for the slip to match
    // the account.
    balance += 4250;
    // The slip for what is still open, due on 10 Jul 2024.
    const std::int64_t open = balance < 0 ? -balance : 0;
    // The due factor is the number of days since 7 Oct 1997: 19914 - 10141 = 9773, which fits the
    // four digits BoletoCodigo gives it.
    const int dueFactor = DaysFromCivil(2024, 7, 10) - DaysFromCivil(1997, 10, 7);
    const std::string boleto = BoletoCodigo("001", dueFactor, open, "0000002345678000000018017");
    Exec(c, "UPDATE T8_Real.clientes SET boleto_codigo = ?, boleto_vencimento = '2024-07-10', boleto_valor = ? WHERE codigo = ?",
         {boleto, data::TParam(static_cast<double>(open) / 100), data::TParam(kExtratoCliente)});
}

void TDemoData::StoreLayouts(data::TConexao& c) {
    // The report storage tables live in CV_Principal, as the designer entry makes them.
    const std::string previous = c.Database();
    // The table manager is given no database name, so the current database is switched for its
    // call and then put back. The inserts below name theirs.
    c.SetDatabase("CV_Principal");
    data::TGerenciadorTabelaRel(c).CriarTabelaRelatorios();
    c.SetDatabase(previous);
    Exec(c, "INSERT INTO CV_Principal.rel_folder (folder_id, folder_name, parent_id) VALUES (1, 'Demonstração', 0)");
    const std::pair<const char*, std::string_view> layouts[] = {
        {"Recibo de pedido", DemoLayoutRecibo()},
        {"Extrato do cliente", DemoLayoutExtrato()},
        {"Etiquetas de gôndola", DemoLayoutEtiquetas()}};
    // Ids follow the order of `layouts` from 1, so reordering that list renumbers the stored
    // layouts.
    int itemId = 0;
    for (const auto& [name, layout] : layouts)
        Exec(c, "INSERT INTO CV_Principal.rel_item (item_id, folder_id, item_name, item_size, item_type, modified, template) "
                "VALUES (?, 1, ?, ?, 1, datetime('now', 'localtime'), ?)",
             {data::TParam(++itemId), name, data::TParam(static_cast<std::int64_t>(layout.size())),
              data::TParam::Blob(std::string(layout))});
}

// The queue table must already exist, as only a column is added to it. A second call on the same
// database would fail, so this relies on fresh files.
void TDemoData::CreateMessagingTables(data::TConexao& c) {
    Exec(c, "CREATE TABLE CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF (Ordem INTEGER PRIMARY KEY AUTOINCREMENT, Ordem_Fila int, "
            "Data_Hora datetime, Data_Hora_Gerado datetime, Caminho_PDF varchar(250))");
    Exec(c, "ALTER TABLE CV_PRINCIPAL.CV_Whatsapp_Fila ADD COLUMN ID_Relatorio int");
}

// Registro is the record the report is about: a sale number for the receipts, the customer for the
// statement, and 0 for the labels, which cover all products. The last text is only a description
// for the demo's output.
std::vector<TDemoData::TRequest> TDemoData::Requests() {
    return {
        {kRecibo, "5519987654321", "VENDA", 1001, "", "recibo do pedido 1001 para Maria Aparecida dos Santos"},
        {kRecibo, "5519932517788", "VENDA", 1002, "", "recibo do pedido 1002 para o Restaurante Sabor Caseiro"},
        {kExtrato, "5519932517788", "FINANCEIRO", kExtratoCliente, "01/01/2024",
         "extrato do Restaurante Sabor Caseiro desde 01/01/2024"},
        {kEtiquetas, "5519932324455", "ESTOQUE", 0, "", "etiquetas de gôndola de todos os produtos"},
    };
}

// Queues each request as a pair of rows, one in CV_Whatsapp_Fila and one in CV_Whatsapp_Gerar_PDF
// that points to it. The list is returned in queue order so that the caller can match results to
// it.
std::vector<TDemoData::TRequest> TDemoData::QueueRequests(data::TConexao& c) {
    const auto requests = Requests();
    int minute = 0;
    for (const auto& r : requests) {
        Exec(c, "INSERT INTO CV_PRINCIPAL.CV_Whatsapp_Fila (ID_Relatorio, Fone_Contato, Rotina_Origem, Ordem_Registro, "
                "Filtro, GerarPDF, Prioridade) VALUES (?, ?, ?, ?, ?, 1, 1)",
             {data::TParam(r.Layout), r.Fone, r.Rotina, data::TParam(r.Registro), r.Filtro});
        char when[32];
        // The times run from 12:01 to 12:04, one minute per request, and so record the order of
        // the list.
        std::snprintf(when, sizeof when, "2024-06-28 12:%02d:00", ++minute);
        // max(Ordem) finds the queue row inserted just before, which holds as long as nothing else
        // adds to the queue in between.
        Exec(c, "INSERT INTO CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF (Ordem_Fila, Data_Hora) "
                "SELECT max(Ordem), ? FROM CV_PRINCIPAL.CV_Whatsapp_Fila",
             {std::string(when)});
    }
    return requests;
}

}  // namespace reports
