#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A text that must not be left behind: a password, or a connection string
// that holds one. Its bytes live in pages of their own, kept out of swap
// where the system allows it and out of core files, and wiped whenever they
// are freed or replaced; copies are secrets of their own. While any secret
// holds bytes the process writes no core file at all (and other processes of
// the same user cannot read its memory): the pages are left out of a core,
// but a copy the system library made while using the text would not be.
class TSecret {
public:
    TSecret() = default;
    TSecret(std::string_view text) { Assign(text); }
    TSecret(const char* text) { Assign(text); }
    TSecret(const std::string& text) { Assign(text); }
    TSecret(const TSecret& other) { Assign(other.View()); }
    TSecret(TSecret&& other) noexcept;
    TSecret& operator=(const TSecret& other);
    TSecret& operator=(TSecret&& other) noexcept;
    TSecret& operator=(std::string_view text);
    TSecret& operator=(const char* text) { return *this = std::string_view(text); }
    TSecret& operator=(const std::string& text) { return *this = std::string_view(text); }
    ~TSecret() { Release(); }

    void Append(std::string_view text);
    void Append(char c) { Append(std::string_view(&c, 1)); }
    // Wipes the bytes and gives the pages back.
    void Clear() { Release(); }

    bool empty() const { return FSize == 0; }
    std::size_t size() const { return FSize; }
    std::string_view View() const { return {FData ? FData : "", FSize}; }
    // Terminated by a zero byte, for interfaces that take one.
    const char* c_str() const { return FData ? FData : ""; }
    // Writable, for interfaces that take a writable buffer (size() bytes, then a zero).
    char* data() { return FData; }

    bool operator==(std::string_view other) const { return View() == other; }

private:
    void Assign(std::string_view text);
    void Reserve(std::size_t size);
    void Release();

    char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FMapped = 0;  // bytes of the pages, room for the text and its zero byte
};

// Overwrites a text the caller owns, all the room it ever had included, and
// empties it. Used on every buffer a secret passed through.
void Wipe(std::string& text);
void Wipe(void* data, std::size_t size);

// While it lives, memory that anything frees is overwritten as it is freed,
// and at its end the stack below its creator is wiped: around a library call
// that copies a secret into buffers of its own (a driver's login).
class TWipingScope {
public:
    TWipingScope();
    ~TWipingScope();
    TWipingScope(const TWipingScope&) = delete;
    TWipingScope& operator=(const TWipingScope&) = delete;
};

// Overwrites every copy of `text` in the process's writable memory outside
// the secrets themselves, where a library kept one of its own (the ODBC
// driver manager keeps the connection string it was given). Only a text of
// 16 bytes or more, which cannot occur by chance. Answers the copies wiped.
std::size_t WipeCopiesOf(std::string_view text);

// Whether the process may write a core file now (false while a secret holds bytes).
bool CoreDumpsAllowed();

}  // namespace platform
