#include "platform/Zlib.h"

#include <zlib.h>

#include "platform/Exception.h"

namespace platform {

int ZlibLevelValue(TZlibLevel level) {
    switch (level) {
        case TZlibLevel::None: return Z_NO_COMPRESSION;
        case TZlibLevel::Fastest: return Z_BEST_SPEED;
        case TZlibLevel::Default: return Z_DEFAULT_COMPRESSION;
        case TZlibLevel::Max: return Z_BEST_COMPRESSION;
    }
    return Z_DEFAULT_COMPRESSION;
}

std::string ZlibCompress(std::string_view data, TZlibLevel level) {
    z_stream zs{};
    if (deflateInit2(&zs, ZlibLevelValue(level), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception("zlib: cannot start compression");
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    std::size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw Exception("zlib: compression failed (" + std::to_string(rc) + ")");
    out.resize(produced);
    return out;
}

std::string ZlibDecompress(std::string_view data) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw Exception("zlib: cannot start decompression");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw Exception("zlib: corrupt data (" + std::to_string(rc) + ")");
        }
        out.append(buffer, sizeof buffer - zs.avail_out);
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw Exception("zlib: truncated data");
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

}  // namespace platform
