// ledgerlint-cli: reads a journal exactly as the program does, maps its columns, runs the tests
// and prints or saves the result. Exit status 0 after a run, 1 when the file cannot be read or
// analysed, 2 for a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "BuildSettings.h"
#include "cli/AtomicFile.h"
#include "cli/CliArguments.h"
#include "cli/JsonOutput.h"
#include "cli/TextOutput.h"
#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/results/CsvExport.h"
#include "core/results/HtmlReport.h"
#include "core/session/AnalysisError.h"
#include "core/session/ColumnMapping.h"
#include "core/session/SampleTables.h"
#include "tool/LedgerlintTool.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitRun = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kReadChunkBytes = 1 << 20;

// A failure that is not the system's own sentence: the file could not be opened, an output not
// written.
class CliFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::string> columnOptionIds(const ToolDefinition& tool) {
    std::vector<std::string> ids;
    for (const auto& option : tool.options)
        if (option.kind == OptionKind::column) ids.push_back(option.id);
    return ids;
}

// The size is checked before the file is read, as the program's file dialog does.
std::string readChosenFile(const fs::path& path) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::exists(status)) throw CliFailure("Cannot open " + path.string() + ": no such file.");
    if (fs::is_directory(status)) throw CliFailure("Cannot open " + path.string() + ": it is a folder.");
    const auto size = fs::file_size(path, error);
    if (!error && size > kIntakeMaxBytes) throw ImportError(fileTooLargeMessage(kIntakeMaxBytes));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw CliFailure("Cannot open " + path.string() + ": " + std::strerror(errno) + ".");
    std::string bytes;
    std::size_t length = 0;
    // One byte more than the known size, so that reading it all ends the loop without growing.
    bytes.resize(error ? kReadChunkBytes : static_cast<std::size_t>(size) + 1);
    while (true) {
        length += std::fread(bytes.data() + length, 1, bytes.size() - length, file);
        if (length < bytes.size()) break;
        // The file grew since its size was read, or its size was unknown.
        if (bytes.size() > kIntakeMaxBytes) break;
        bytes.resize(bytes.size() + kReadChunkBytes);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw CliFailure("Cannot read " + path.string() + ".");
    bytes.resize(length);
    return bytes;
}

void writeOutputs(const ToolDefinition& tool, const AnalysisResult& result, const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir))
        throw CliFailure("Cannot create the folder " + dir.string() + ".");
    try {
        for (const auto& table : result.tables)
            writeFileAtomically(dir / csvFileName(tool.id, table.title()), csvText(table));
        writeFileAtomically(dir / reportFileName(tool.id), reportHtml(result, tool.title));
    } catch (const std::runtime_error& failure) {
        throw CliFailure(failure.what());
    }
}

int run(const CliArguments& args) {
    const ToolDefinition& tool = ledgerlintTool();
    TablesById tables;
    std::string slotId = tool.inputs.front().id;
    if (args.sample) {
        tables = readSampleTables(tool);
    } else {
        const fs::path path(*args.file);
        tables[slotId] = std::make_shared<const SourceTable>(
            readSourceTable(readChosenFile(path), path.filename().string(), kIntakeMaxBytes));
    }
    const SourceTable& table = *tables.at(slotId);
    if (args.dumpTable) {
        std::cout << tableJson(table) << '\n';
        return kExitRun;
    }

    ValuesById values;
    for (const auto& option : tool.options) values[option.id] = option.defaultValue;
    values = autoMap(tool, tables, std::move(values));
    for (const auto& [option, column] : args.mapOverrides) {
        if (!column.empty() && !table.hasColumn(column))
            throw UsageError("\"" + column + "\" is not a column of " + table.fileName() + ".");
        values[option] = column;
    }
    if (args.threshold) values["threshold"] = *args.threshold;

    const AnalysisResult result = tool.analyze(tables, values);
    if (args.outDir) writeOutputs(tool, result, *args.outDir);
    if (args.json) {
        std::cout << resultJson(result) << '\n';
    } else {
        std::cout << readableSummary(tool, table, values, result);
        if (args.outDir) std::cout << "Saved the CSV files and the report in " << *args.outDir << "\n";
    }
    return kExitRun;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const ToolDefinition& tool = ledgerlintTool();
    try {
        const CliArguments args =
            parseCliArguments(std::vector<std::string>(argv + 1, argv + argc), columnOptionIds(tool));
        if (args.help) {
            std::cout << usageText();
            return kExitRun;
        }
        if (args.version) {
            std::cout << "ledgerlint-cli " << build::kVersion << '\n';
            return kExitRun;
        }
        return run(args);
    } catch (const UsageError& error) {
        std::cerr << error.what() << "\nTry ledgerlint-cli --help.\n";
        return kExitUsage;
    } catch (const ImportError& error) {
        std::cerr << error.what() << '\n';
        return kExitFailed;
    } catch (const AnalysisError& error) {
        std::cerr << error.what() << '\n';
        return kExitFailed;
    } catch (const CliFailure& error) {
        std::cerr << error.what() << '\n';
        return kExitFailed;
    } catch (const std::exception& error) {
        std::cerr << "Could not analyze this file: " << error.what() << '\n';
        return kExitFailed;
    }
}
