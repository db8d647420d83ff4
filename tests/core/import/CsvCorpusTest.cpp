// Every delimited file of the corpus, written by other programs, against its expected reading.
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestFiles.h"
#include "core/import/CsvReader.h"
#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"

namespace {

std::vector<std::filesystem::path> expectationFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpusPath("csv/expected")))
        files.push_back(entry.path());
    // The order of a directory listing is unspecified; sorting makes every run go through the
    // files in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

char delimiterNamed(const std::string& name) {
    if (name == "\t" || name == "tab") return '\t';
    if (name == ";" || name == "semicolon") return ';';
    // Any other name counts as a comma, so a misspelt name in an expectation file shows up only
    // where the detected delimiter is not a comma.
    return ',';
}

}  // namespace

// Each expectation file names its corpus file, which is checked twice: first step by step through
// decoding, delimiter detection and record splitting, then as a whole through readSourceTable.
TEST(CsvCorpus, EveryFileReadsAsExpected) {
    const auto files = expectationFiles();
    // An empty or incomplete directory would otherwise let the loop pass with little or nothing
    // checked.
    ASSERT_GE(files.size(), 30u);
    for (const auto& path : files) {
        const auto expected = nlohmann::json::parse(readFileBytes(path));
        const std::string name = expected["file"];
        SCOPED_TRACE(name);
        const std::string bytes = readFileBytes(corpusPath("csv/" + name));

        const SharedBytes decoded = decodeText(bytes);
        // The view points into decoded, which must stay alive as long as text is used.
        const std::string_view text = decoded.view();
        const char delimiter = detectDelimiter(text);
        EXPECT_EQ(delimiter, delimiterNamed(expected["delimiter"]));
        // Records are compared before the outcome is looked at, so files that end in an error must
        // also split as expected.
        EXPECT_EQ(parseCsvRecords(text, delimiter),
                  expected["records"].get<std::vector<std::vector<std::string>>>());

        if (expected["outcome"] == "error") {
            try {
                readSourceTable(bytes, name, kIntakeMaxBytes);
                ADD_FAILURE() << "no error";
            } catch (const ImportError& error) {
                EXPECT_EQ(error.message(), expected["error"].get<std::string>());
            }
            // A refused file has no table, so the checks below do not apply to it.
            continue;
        }
        const SourceTable table = readSourceTable(bytes, name, kIntakeMaxBytes);
        EXPECT_EQ(table.headers(), expected["headers"].get<std::vector<std::string>>());
        EXPECT_EQ(table.columns(), expected["columns"].get<std::vector<std::string>>());
        const auto rows = expected["rows"].get<std::vector<std::vector<std::string>>>();
        // This has to stop the test on a mismatch, because the loop below takes its row numbers
        // from the expected rows and would ask the table for rows it lacks.
        ASSERT_EQ(table.rowCount(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) ASSERT_EQ(table.cell(r, c), rows[r][c]) << r;
    }
}
