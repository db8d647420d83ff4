// zlib as the reference RFC 1951 codec in decoder tests (raw streams: window bits -15).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

// zlib's reading of a raw stream: the output when the stream is complete, nothing otherwise.
inline std::optional<std::string> zlibInflate(std::string_view stream) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2");
    std::string out;
    std::vector<unsigned char> chunk(1 << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

struct ZlibSettings {
    int level = Z_DEFAULT_COMPRESSION;
    int strategy = Z_DEFAULT_STRATEGY;
    int memLevel = 8;
    int windowBits = -15;
};

// A raw stream from zlib. With `flushEvery` set, the input is fed in pieces of that size, each
// followed by `flush` (Z_SYNC_FLUSH adds empty stored blocks, Z_PARTIAL_FLUSH empty fixed ones).
inline std::string zlibDeflate(std::string_view data, const ZlibSettings& settings,
                               std::size_t flushEvery = 0, int flush = Z_NO_FLUSH) {
    z_stream z{};
    if (deflateInit2(&z, settings.level, Z_DEFLATED, settings.windowBits, settings.memLevel,
                     settings.strategy) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out;
    std::vector<unsigned char> chunk(1 << 16);
    const auto feed = [&](std::string_view piece, int mode) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            deflate(&z, mode);
            out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in != 0);
    };
    if (flushEvery > 0) {
        for (std::size_t at = 0; at < data.size(); at += flushEvery)
            feed(data.substr(at, flushEvery), flush);
    }
    feed(flushEvery > 0 ? std::string_view() : data, Z_FINISH);
    deflateEnd(&z);
    return out;
}
