#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace data {
class TConexao;
}

namespace reports {

// The demo's shop: the tables of the shop-management product in T8_Real
// (company, customers, products, sales and their items, the customers'
// ledger), the demo layouts in the report storage tables, and the
// messaging program's request table with pending requests. Everything is
// made from fixed data, so every run gives the same shop.
class TDemoData {
public:
    struct TRequest {
        int Layout = 0;  // rel_item.item_id
        std::string Fone;
        std::string Rotina;
        std::int64_t Registro = 0;
        std::string Filtro;
        std::string What;  // a line that says what the request is for
    };

    // The layouts, stored as rel_item rows 1, 2 and 3.
    static constexpr int kRecibo = 1;
    static constexpr int kExtrato = 2;
    static constexpr int kEtiquetas = 3;
    // The customer whose statement the demo sends.
    static constexpr int kExtratoCliente = 3;

    // T8_Real's shop tables with their rows, on the connection's current database T8_Real.
    static void CreateShop(data::TConexao& conexao);
    // The report storage tables (the program's own maintenance) and the demo layouts in rel_item.
    static void StoreLayouts(data::TConexao& conexao);
    // The messaging program's request table and report column, as that program makes them.
    static void CreateMessagingTables(data::TConexao& conexao);
    // One queue row and one pending request for each of the demo's requests.
    static std::vector<TRequest> QueueRequests(data::TConexao& conexao);
    static std::vector<TRequest> Requests();

    // The BR Code of a PIX payment ("copia e cola"): EMV fields and their CRC-16.
    static std::string PixPayload(const std::string& key, std::int64_t cents, const std::string& name,
                                  const std::string& city, const std::string& txid);
    // The 44 digits of a payment slip's bar code with its check digit.
    static std::string BoletoCodigo(const std::string& bank, int dueFactor, std::int64_t cents,
                                    const std::string& freeField);
    // An EAN-13 from its first 12 digits.
    static std::string Ean13(const std::string& twelveDigits);
};

}  // namespace reports
