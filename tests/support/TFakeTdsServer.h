/*
 * Runs a small TCP server on its own thread, so that client timeouts can be tested against a peer
 * that stops answering. The constructor opens the port and starts Loop, which polls the listening
 * socket and the clients, stores what arrives and passes it to Handle. Handle cuts the bytes into
 * packets and, depending on the mode, answers the login. The test thread reads the results through
 * atomic counters and a text guarded by a mutex.
 */
#pragma once

// A local stand-in for a database server that misbehaves (header-only): it
// accepts connections on a loopback port and either never answers, or
// completes the SQL Server login (offering no encryption) and then never
// answers a statement. It notes what the client sent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class TFakeTdsServer {
public:
    enum class TMode { Silent, LoginThenSilent };

    // The port in the address is left at 0, so the system picks a free one and getsockname reads
    // it back. The thread starts last, once FListen and FPort are set.
    explicit TFakeTdsServer(TMode mode) : FMode(mode) {
        FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (FListen < 0 || bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(FListen, 16) != 0 || getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Loop(); });
    }
    // The thread must be joined before the sockets are closed, because Loop uses FClients and
    // FListen without a lock.
    ~TFakeTdsServer() {
        FStop = true;
        FThread.join();
        for (auto& c : FClients) close(c.Fd);
        close(FListen);
    }
    TFakeTdsServer(const TFakeTdsServer&) = delete;
    TFakeTdsServer& operator=(const TFakeTdsServer&) = delete;

    int Port() const { return FPort; }
    std::string Server() const { return "127.0.0.1," + std::to_string(FPort); }
    int Connections() const { return FConnections; }
    bool GotLogin() const { return FLogins > 0; }
    int Statements() const { return FStatements; }
    // Everything the clients sent, as received.
    std::string Received() {
        std::lock_guard lock(FMutex);
        return FReceived;
    }

private:
    struct TClient {
        int Fd;
        std::string Buffer;
    };

    // Puts the 8-byte header before the payload. The length counts the header too and goes high
    // byte first: the 18-byte prelogin answer gives 26, written as 0 and 26.
    static std::string Packet(std::uint8_t type, const std::string& payload) {
        const std::size_t length = payload.size() + 8;
        std::string p = {char(type), 1, char(length >> 8), char(length & 0xff), 0, 0, 1, 0};
        return p + payload;
    }
    static std::string Done() { return std::string("\xFD", 1) + std::string(12, '\0'); }
    // PRELOGIN answer: a version and "encryption not supported".
    static std::string PreloginReply() {
        // Two option entries and the 0xFF end mark take 11 bytes. The entries hold offset and
        // length: 6 bytes at 0x0B (11), then 1 byte at 0x11 (17), so a change in size must be
        // carried into the offsets.
        std::string options = {0x00, 0x00, 0x0B, 0x00, 0x06, 0x01, 0x00, 0x11, 0x00, 0x01, char(0xFF)};
        options += std::string("\x0F\x00\x00\x00\x00\x00", 6);
        options += char(0x02);
        return options;
    }
    static std::string LoginAck() {
        const std::string name = "FakeSQL";
        std::string body = {0x01, 0x74, 0x00, 0x00, 0x04, char(name.size())};
        // Each character becomes two bytes, low byte first, which is UTF-16 for this ASCII name.
        for (char c : name) body += std::string{c, 0};
        body += std::string("\x0F\x00\x00\x01", 4);
        // Here the length goes low byte first, unlike in the packet header. The body is 6 + 14 + 4
        // = 24 bytes, so the token starts AD 18 00.
        std::string token = {char(0xAD), char(body.size() & 0xff), char(body.size() >> 8)};
        return token + body + Done();
    }

    // TCP may split or join packets, so this handles each complete one and leaves a partial one in
    // the buffer for the next recv.
    void Handle(TClient& client) {
        while (client.Buffer.size() >= 8) {
            const std::size_t length = (std::uint8_t(client.Buffer[2]) << 8) | std::uint8_t(client.Buffer[3]);
            // A length under 8 also stops the loop; a length of 0 would erase nothing and repeat
            // forever.
            if (length < 8 || client.Buffer.size() < length) return;
            const auto type = std::uint8_t(client.Buffer[0]);
            client.Buffer.erase(0, length);
            // Silent mode still consumes the packets, but counts neither logins nor statements.
            if (FMode == TMode::Silent) continue;
            std::string reply;
            if (type == 0x12) reply = Packet(0x04, PreloginReply());
            if (type == 0x10) {
                ++FLogins;
                reply = Packet(0x04, LoginAck());
            }
            if (type == 0x01) ++FStatements;  // never answered
            // MSG_NOSIGNAL makes a closed connection an error result instead of a SIGPIPE that
            // would end the test process.
            if (!reply.empty() && send(client.Fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) return;
        }
    }

    void Loop() {
        while (!FStop) {
            std::vector<pollfd> fds{{FListen, POLLIN, 0}};
            for (const auto& c : FClients) fds.push_back({c.Fd, POLLIN, 0});
            // The 50 ms timeout bounds how long an idle loop takes to notice FStop.
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    FClients.push_back({fd, {}});
                    ++FConnections;
                }
            }
            // Clients are matched by descriptor, not by index, since FClients may have grown or
            // shrunk since fds was filled. A client accepted in this pass is first polled in the
            // next.
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) {  // the client hung up
                    close(fds[i].fd);
                    std::erase_if(FClients, [&](const TClient& c) { return c.Fd == fds[i].fd; });
                    continue;
                }
                for (auto& c : FClients) {
                    if (c.Fd != fds[i].fd) continue;
                    c.Buffer.append(buffer, static_cast<std::size_t>(n));
                    {
                        std::lock_guard lock(FMutex);
                        FReceived.append(buffer, static_cast<std::size_t>(n));
                    }
                    Handle(c);
                }
            }
        }
    }

    TMode FMode;
    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<int> FConnections{0}, FLogins{0}, FStatements{0};
    std::vector<TClient> FClients;
    std::mutex FMutex;
    std::string FReceived;
};

}  // namespace testing_support
