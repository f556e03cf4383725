#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A seekable byte stream. Writes that cannot be completed raise EStreamError,
// so a full disk fails the job instead of leaving a short file behind.
class TStream {
public:
    virtual ~TStream() = default;

    virtual void Write(const void* data, std::size_t count) = 0;
    // Reads up to count bytes; returns how many were read.
    virtual std::size_t Read(void* data, std::size_t count) = 0;
    virtual std::int64_t Position() const = 0;
    virtual void Seek(std::int64_t position) = 0;
    virtual std::int64_t Size() const = 0;

    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Copies everything from the source's current position to its end.
    void CopyFrom(TStream& source);
};

// Growable in-memory stream; the buffer is the stream's content.
class TMemoryStream : public TStream {
public:
    using TStream::Write;
    void Write(const void* data, std::size_t count) override;
    std::size_t Read(void* data, std::size_t count) override;
    std::int64_t Position() const override { return FPosition; }
    void Seek(std::int64_t position) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(FData.size()); }

    void Clear();
    const std::string& Data() const { return FData; }
    std::string& Data() { return FData; }
    // Replaces the content; the position moves to the end.
    void SetData(std::string data);

private:
    std::string FData;
    std::int64_t FPosition = 0;
};

// A file opened for reading, or created (truncated) for writing.
class TFileStream : public TStream {
public:
    using TStream::Write;
    enum class TMode { Read, Create };

    TFileStream(const std::string& fileName, TMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    void Write(const void* data, std::size_t count) override;
    std::size_t Read(void* data, std::size_t count) override;
    std::int64_t Position() const override;
    void Seek(std::int64_t position) override;
    std::int64_t Size() const override;

    // Flushes and closes; raises when the data could not reach the disk.
    void Close();
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    std::FILE* FFile = nullptr;
};

// Whole-file helpers.
std::string ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, std::string_view bytes);

}  // namespace platform
