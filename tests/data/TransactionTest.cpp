// Transactions of the shared connection, and a statement stopped from another thread.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "data/EDatabaseError.h"
#include "data/TConexao.h"
#include "data/TQuery.h"
#include "data/TTransaction.h"
#include "support/TestDatabase.h"

namespace {

using data::EDatabaseError;
using data::TConexao;
using testing_support::TFaultPlan;
using testing_support::TFaultyConnection;
using testing_support::TTempDir;

// Each test gets a fresh folder, an open SQLite connection with a fault plan on it, and an empty
// table t. The tests start and end transactions on that connection and judge the outcome by the
// row count read afterwards. A second connection to the same folder competes for the write lock,
// the plan makes a chosen statement fail and counts link openings, and a second thread interrupts
// a running statement.
class Transaction : public ::testing::Test {
protected:
    void SetUp() override {
        FSettings.Provider = data::TConnectionSettings::TProvider::SQLite;
        FSettings.Server = FFolder.Path();
        FSettings.Database = "T8_Real";
        // Installed before Open, so the link the tests use is one the plan can count and break.
        FPlan = TFaultyConnection::Install(FConexao);
        FConexao.SetSettings(FSettings);
        FConexao.Open();
        Run("CREATE TABLE T8_Real.t (n int)");
    }
    void Run(const std::string& sql, TConexao& c) {
        data::TQuery q(c);
        q.SetSQL(sql);
        q.ExecSQL();
    }
    void Run(const std::string& sql) { Run(sql, FConexao); }
    std::int64_t Rows(TConexao& c) {
        data::TQuery q(c);
        q.SetSQL("SELECT count(*) FROM T8_Real.t");
        q.Open();
        return q.Fields(0).AsInteger();
    }

    TTempDir FFolder;
    data::TConnectionSettings FSettings;
    TConexao FConexao;
    std::shared_ptr<TFaultPlan> FPlan;
};

TEST_F(Transaction, CommitKeepsAndTheEndOfTheScopeUndoes) {
    {
        data::TTransaction t(FConexao);
        EXPECT_TRUE(FConexao.InTransaction());
        Run("INSERT INTO T8_Real.t VALUES (1)");
        // The object above has already started a transaction, so a second start on the same
        // connection throws instead of nesting.
        EXPECT_THROW(FConexao.StartTransaction(), EDatabaseError) << "one at a time";
    }
    EXPECT_FALSE(FConexao.InTransaction());
    EXPECT_EQ(Rows(FConexao), 0);
    // The block above ended without Commit, so row 1 was undone; this one commits row 2, and the
    // count goes from 0 to 1.
    data::TTransaction t(FConexao);
    Run("INSERT INTO T8_Real.t VALUES (2)");
    t.Commit();
    EXPECT_EQ(Rows(FConexao), 1);
}

TEST_F(Transaction, OnSQLiteItHoldsTheWriteLockFromItsStart) {
    TConexao other(FSettings);
    other.Open();
    // Nothing is written through it, so the lock that the other connection meets can only come
    // from its start.
    data::TTransaction t(FConexao);
    // Another process cannot start one until this one ends: it waits, then gives up.
    const auto started = std::chrono::steady_clock::now();
    try {
        other.StartTransaction();
        FAIL() << "two write transactions at once";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::dekBusy) << e.what();
    }
    // The lower bound tells a wait that ran out from a refusal given at once.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(4)) << "it waited for the lock";
    t.Commit();
    other.StartTransaction();
    other.Commit();
}

TEST_F(Transaction, ALinkLostInsideIsNotReopenedNorRepeatedThere) {
    // Held by pointer so that the test can end it midway with reset, before the next transaction
    // starts.
    auto t = std::make_unique<data::TTransaction>(FConexao);
    Run("INSERT INTO T8_Real.t VALUES (1)");
    // The text matches the statement Rows sends, so the next call of Rows meets the fault.
    FPlan->Add({.Match = "SELECT count(*)"});
    const int opens = FPlan->Opens;
    EXPECT_THROW(Rows(FConexao), EDatabaseError) << "a read is not repeated inside a transaction";
    EXPECT_THROW(Run("INSERT INTO T8_Real.t VALUES (2)"), EDatabaseError) << "nor is the link reopened";
    EXPECT_EQ(FPlan->Opens, opens);
    t.reset();
    data::TTransaction next(FConexao);  // the next one reopens the link
    // One opening more in total: ending the lost transaction opened nothing, and the new start
    // opened the link once.
    EXPECT_EQ(FPlan->Opens, opens + 1);
    EXPECT_EQ(Rows(FConexao), 0) << "the lost transaction's row is gone";
    next.Commit();
}

TEST_F(Transaction, AStatementIsStoppedFromAnotherThread) {
    // The delay gives the main thread time to be inside the statement when the interrupt comes.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        FConexao.Interrupt();
    });
    const auto started = std::chrono::steady_clock::now();
    data::TQuery endless(FConexao);
    // The recursion has no end condition, so the count can finish only by being stopped.
    endless.SetSQL("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
    EXPECT_THROW(endless.Open(), EDatabaseError);
    // Joined before the next query, so the interrupt has returned by then and cannot hit the count
    // below.
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(Rows(FConexao), 0) << "the connection goes on";
}

}  // namespace
