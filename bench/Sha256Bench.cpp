// SHA-256 of a file's bytes, as the intake takes it beside the reading: the SHA instructions and
// the portable rounds over 64 MiB, in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "core/text/Sha256.h"

namespace {

constexpr std::size_t kBytes = 64 * 1024 * 1024;

const std::string& message() {
    static const std::string bytes = [] {
        std::string text(kBytes, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 131 + (i >> 9));
        return text;
    }();
    return bytes;
}

void digest(benchmark::State& state, Sha256Path path) {
    const std::string& bytes = message();
    for (auto _ : state) benchmark::DoNotOptimize(sha256(bytes, path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.SetLabel(path == Sha256Path::fastest && hasSha256Instructions() ? "SHA instructions" : "portable rounds");
}

void BM_Sha256_fastest(benchmark::State& state) { digest(state, Sha256Path::fastest); }
void BM_Sha256_portable(benchmark::State& state) { digest(state, Sha256Path::portable); }

}  // namespace

BENCHMARK(BM_Sha256_fastest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256_portable)->Unit(benchmark::kMillisecond);
