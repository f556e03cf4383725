#pragma once

#include <string>

#include "platform/Exception.h"

namespace data {

// An error raised by the database or by the connection layer. The message is
// the server's (or driver's) text; it never contains credentials.
class EDatabaseError : public platform::Exception {
public:
    enum TKind {
        dekStatement,         // the database refused or failed the statement
        dekConnectionClosed,  // a statement was issued while the connection was closed
        dekConnectionLost,    // the link to the server broke (SQLSTATE class 08)
        dekDiskFull,          // the database file could not grow
        dekBusy,              // another process holds a lock on the database
        dekTimeout,           // the server did not answer within the time allowed
    };

    explicit EDatabaseError(const std::string& message, TKind kind = dekStatement,
                            std::string sqlState = std::string(), long nativeError = 0)
        : platform::Exception(message), FKind(kind), FSQLState(std::move(sqlState)), FNativeError(nativeError) {}

    TKind Kind() const { return FKind; }
    bool ConnectionLost() const { return FKind == dekConnectionLost; }
    const std::string& SQLState() const { return FSQLState; }
    long NativeError() const { return FNativeError; }

private:
    TKind FKind;
    std::string FSQLState;
    long FNativeError;
};

}  // namespace data
