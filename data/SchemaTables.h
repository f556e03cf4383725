#pragma once

// Names, type texts and version stamps of the tables this program maintains.
// They are constants: nothing from outside is ever put into these statements.
namespace data {

struct TFieldDefinition {
    const char* Name;
    const char* TypeText;
};

inline constexpr const char* kDatabasePrincipal = "CV_Principal";
inline constexpr const char* kDatabaseReal = "T8_Real";

// The table-version registry.
inline constexpr const char* kTabelaAtualizacoes = "CV_Atualizacoes_Tabelas";
inline constexpr TFieldDefinition kCamposAtualizacoes[] = {
    {"Tabela", "Varchar(50)"},
    {"Data_Hora", "DateTime"},
};

// The message queue, created and extended by the start-up maintenance.
inline constexpr const char* kTabelaFila = "CV_Whatsapp_Fila";
inline constexpr const char* kVersaoFila = "10/03/2023 22:42:00";
// After Ordem, in the order in which they are created.
inline constexpr TFieldDefinition kCamposFila[] = {
    {"ID_Sessao", "Varchar(20)"},
    {"Data_Solicitacao", "DateTime Default GetDate()"},
    {"Data_Agendado", "DateTime"},
    {"Data_Enviado", "DateTime"},
    {"Fone_Contato", "Varchar(20)"},
    {"Nome_Contato", "Varchar(50)"},
    {"Fone_Loja", "Varchar(20)"},
    {"Mensagem", "Varchar(Max)"},
    {"Resposta", "Varchar(Max)"},
    {"GerarPDF", "Bit Default 0"},
    {"Rotina_Origem", "Varchar(20)"},
    {"Ordem_Registro", "Int"},
    {"Filtro", "Varchar(30)"},
    {"Prioridade", "Int Default 1"},
    {"Interpretar", "Bit Default 0"},
    {"Ordem_Filial_Logado", "Int"},
};

// Who generates which request: one row per request that a generator holds,
// or whose recording failed, so that several generators share one queue.
// A request is free once Livre_Em (the server's time, in UTC) has passed or
// is null; a generator that holds one keeps Livre_Em in the future (its
// claim's time-out) and removes the row when it records the result.
// Tentativas counts failed recordings. The request table itself belongs to
// the messaging program and is never altered.
inline constexpr const char* kTabelaReserva = "CV_Gerar_PDF_Reserva";
inline constexpr const char* kVersaoReserva = "18/12/2026 12:00:00";
inline constexpr TFieldDefinition kCamposReserva[] = {
    {"Ordem_Fila", "Int"},
    {"Gerador", "Varchar(100)"},
    {"Livre_Em", "DateTime"},
    {"Tentativas", "Int Default 0"},
};
inline constexpr const char* kIndiceReserva = "CV_Gerar_PDF_Reserva_Ordem_Fila";

// The report storage tables; rel_field stands for all five in the registry.
inline constexpr const char* kTabelaRelField = "rel_field";
inline constexpr const char* kVersaoRelatorios = "05/05/2022 12:07:00";
inline constexpr const char* kTabelasRelatorios[] = {"rel_field", "rel_folder", "rel_item", "rel_join", "rel_table"};

}  // namespace data
