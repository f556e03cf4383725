#pragma once

#include <string>

#include "data/TConexao.h"

namespace data {

// The data module: the program's one shared connection and the shared fields
// of the suite. Created first and kept until the program ends.
class TDM {
public:
    // programFileName: the running program's full file name (tests give their own).
    explicit TDM(const std::string& programFileName);
    TDM();

    TConexao Conexao;

    std::string Cod_Perfil;
    std::string Codigo_Contagem;
    std::string Contagem_em_Relacao_Vendas;
    bool Checar_Ent_Agrupamento = false;
    bool Checar_Sai_Agrupamento = false;
    std::string Ordem_Prod_Classes = "-1";
    std::string Ordem_Prod_Subclasses = "-1";
    std::string Ordem_Prod_Grupos = "-1";
    std::string Ordem_Prod_Familias = "-1";
    std::string Ordem_Prod_Pesq1 = "-1";
    std::string Ordem_Prod_Pesq2 = "-1";
    std::string Ordem_Prod_Pesq3 = "-1";
    std::string Ordem_Prod_Fabri = "-1";
    std::string Extra1, Extra2, Extra3;
    std::string Filial_Padrao;
    std::string Tipo;
    std::string Servidor;       // server of the chosen profile
    std::string Usuario_Banco;  // user of the chosen profile
    std::string Senha_Banco;    // password of the chosen profile; memory only, never shown
    std::string Descricao_Rede;
    bool Atualiza_Banco = false;
    std::string Pasta_Principal;  // folder of the program file, ending in a separator

private:
    void DataModuleCreate(const std::string& programFileName);
};

}  // namespace data
