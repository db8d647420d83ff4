// DEFLATE decoding speed: our decoder against zlib and libdeflate on the raw streams that
// yardstick/gen_data.sh writes to $LEDGERLINT_BENCH_DATA/deflate/ (listed in manifest.tsv).
// Every decoder's output is checked against the manifest's length and CRC-32 before timing.
// ours decodes into a fresh LimitedByteSink each time, reserved to the known output size as the
// archive reader reserves it to the declared size; the yardsticks write into a buffer of the known
// output size, allocated once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "core/import/Inflater.h"
#include "core/import/LimitedByteSink.h"

namespace {

struct Stream {
    std::string name;  // file name without ".deflate"
    std::string compressed;
    std::size_t rawBytes = 0;
    std::uint32_t crc32 = 0;
};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::shared_ptr<Stream>> loadStreams(const std::string& folder) {
    std::vector<std::shared_ptr<Stream>> streams;
    std::istringstream manifest(readFile(folder + "/manifest.tsv"));
    std::string line;
    std::getline(manifest, line);  // header: file source level compressed_bytes raw_bytes crc32
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, source, level, compressedBytes, rawBytes, crc;
        if (!(fields >> file >> source >> level >> compressedBytes >> rawBytes >> crc)) continue;
        auto stream = std::make_shared<Stream>();
        stream->name = file.substr(0, file.rfind(".deflate"));
        stream->compressed = readFile(folder + "/" + file);
        stream->rawBytes = std::stoull(rawBytes);
        stream->crc32 = static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16));
        streams.push_back(stream);
    }
    return streams;
}

bool matches(const Stream& stream, const unsigned char* bytes, std::size_t size) {
    return size == stream.rawBytes &&
           crc32(0, bytes, static_cast<uInt>(size)) == stream.crc32;
}

std::string decodeOurs(const Stream& stream) {
    LimitedByteSink sink;
    sink.reserve(stream.rawBytes);
    Inflater().decode(stream.compressed, sink);
    return sink.take();
}

void inflateOurs(benchmark::State& state, const Stream& stream) {
    {
        const std::string out = decodeOurs(stream);
        if (!matches(stream, reinterpret_cast<const unsigned char*>(out.data()), out.size())) {
            state.SkipWithError("wrong output");
            return;
        }
    }
    for (auto _ : state) {
        std::string out = decodeOurs(stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.rawBytes));
}

std::size_t zlibInflate(const Stream& stream, std::vector<unsigned char>& out) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.compressed.data()));
    z.avail_in = static_cast<uInt>(stream.compressed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    return status == Z_STREAM_END ? produced : 0;
}

void inflateZlib(benchmark::State& state, const Stream& stream) {
    std::vector<unsigned char> out(stream.rawBytes);
    if (!matches(stream, out.data(), zlibInflate(stream, out))) {
        state.SkipWithError("wrong output");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(zlibInflate(stream, out));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.rawBytes));
}

void inflateLibdeflate(benchmark::State& state, const Stream& stream) {
    std::vector<unsigned char> out(stream.rawBytes);
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    const auto decode = [&] {
        std::size_t produced = 0;
        const auto result = libdeflate_deflate_decompress(decompressor, stream.compressed.data(),
                                                          stream.compressed.size(), out.data(),
                                                          out.size(), &produced);
        return result == LIBDEFLATE_SUCCESS ? produced : 0;
    };
    if (!matches(stream, out.data(), decode())) {
        state.SkipWithError("wrong output");
    } else {
        for (auto _ : state) {
            benchmark::DoNotOptimize(decode());
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.rawBytes));
    }
    libdeflate_free_decompressor(decompressor);
}

// Registered before main runs, once the streams are known.
const bool registered = [] {
    const char* data = std::getenv("LEDGERLINT_BENCH_DATA");
    if (data == nullptr) {
        std::cerr << "BM_Inflate: set LEDGERLINT_BENCH_DATA to the folder gen_data.sh wrote\n";
        return false;
    }
    for (const auto& stream : loadStreams(std::string(data) + "/deflate")) {
        benchmark::RegisterBenchmark(("BM_Inflate/ours/" + stream->name).c_str(),
                                     [stream](benchmark::State& state) { inflateOurs(state, *stream); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Inflate/zlib/" + stream->name).c_str(),
                                     [stream](benchmark::State& state) { inflateZlib(state, *stream); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Inflate/libdeflate/" + stream->name).c_str(),
                                     [stream](benchmark::State& state) { inflateLibdeflate(state, *stream); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
