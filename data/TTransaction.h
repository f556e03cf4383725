#pragma once

#include "data/TConexao.h"

namespace data {

// A transaction for one scope: started at construction, rolled back at the
// end of the scope unless Commit ran.
class TTransaction {
public:
    explicit TTransaction(TConexao& conexao) : FConexao(conexao) { FConexao.StartTransaction(); }
    ~TTransaction() {
        if (!FCommitted) FConexao.Rollback();
    }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void Commit() {
        FConexao.Commit();
        FCommitted = true;
    }

private:
    TConexao& FConexao;
    bool FCommitted = false;
};

}  // namespace data
