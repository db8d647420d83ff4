// Reading a delimited journal in process: the record parser alone, and the whole reading
// (decode, delimiter, records, table assembly) as the intake calls it. The file is
// $LEDGERLINT_BENCH_DATA/gl_200k.csv, read once into memory; every iteration builds its table in
// fresh memory, as a process does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/import/CsvReader.h"

namespace {

std::string readJournal(const char* folder) {
    std::ifstream file(std::string(folder) + "/gl_200k.csv", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void parseRecords(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        std::size_t fields = 0;
        CsvRecordParser parser(text, ',');
        while (const auto* record = parser.next()) fields += record->size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void readTable(benchmark::State& state, const SharedBytes& bytes) {
    for (auto _ : state) {
        const SourceTable table = readCsvTable(bytes, "gl_200k.csv");
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Registered before main runs, once the journal is read.
const bool registered = [] {
    const char* data = std::getenv("LEDGERLINT_BENCH_DATA");
    if (data == nullptr) return false;
    const auto text = std::make_shared<const std::string>(readJournal(data));
    if (text->empty()) {
        std::cerr << "CsvReadBench: no gl_200k.csv in " << data << '\n';
        return false;
    }
    benchmark::RegisterBenchmark("BM_CsvRead/records", [text](benchmark::State& state) {
        parseRecords(state, *text);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CsvRead/table", [text](benchmark::State& state) {
        readTable(state, SharedBytes(text, *text));
    })->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
