// Every workbook of the corpus, saved by other applications, against its expected first-sheet grid
// (as handed to the table assembly), table or sentence.
#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestFiles.h"
#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/text/Whitespace.h"
#include "core/import/WorkbookReader.h"
#include "core/import/XlsxArchive.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Files whose expected outcome was written before a deliberate change, with what they give now.
// poi-poc-shared-strings.xlsx makes 12,000 cells refer to one 1 MiB shared string: 12 GB of text
// if every cell copies it. The cell texts of a sheet are bounded by the workbook's 64 MiB.
const std::map<std::string, std::string> kChangedOutcomes = {
    {"poi-poc-shared-strings.xlsx", "This XLSX workbook expands beyond the safe limit."},
};

std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(corpusPath("xlsx")))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

nlohmann::json expectationOf(const std::string& file) {
    return nlohmann::json::parse(readFileBytes(corpusPath("xlsx/expected/" + file + ".json")));
}

// The grid, or the sentence of the failure that stopped it.
Grid gridOf(const std::string& bytes, std::string& failure) {
    Grid grid;
    try {
        XlsxArchive archive = openArchive(bytes);
        readFirstWorksheet(archive, [&](const std::vector<PlacedCell>& cells) {
            std::vector<std::string>& row = grid.emplace_back(cells.empty() ? 0 : cells.back().column + 1);
            for (const PlacedCell& cell : cells) row[cell.column] = cell.text;
        });
    } catch (const ImportError& error) {
        failure = error.message();
    }
    return grid;
}

// Compares cell by cell and reports the first difference only: some grids are 16384 wide.
void expectSameGrid(const Grid& actual, const nlohmann::json& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << "rows";
    for (std::size_t r = 0; r < actual.size(); ++r) {
        ASSERT_EQ(actual[r].size(), expected[r].size()) << "cells in grid row " << r;
        for (std::size_t c = 0; c < actual[r].size(); ++c)
            ASSERT_EQ(actual[r][c], expected[r][c].get<std::string>()) << "grid row " << r << ", cell " << c;
    }
}

// The table's values are the grid's cells below the header, trimmed, "" where a row is short.
void expectRowsOfGrid(const SourceTable& table, const nlohmann::json& grid) {
    ASSERT_EQ(table.rowCount() + 1, grid.size());
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        const nlohmann::json& cells = grid[r + 1];
        for (std::size_t c = 0; c < table.columns().size(); ++c) {
            const std::string cell = c < cells.size() ? cells[c].get<std::string>() : "";
            ASSERT_EQ(table.cell(r, c), trimText(cell)) << "data row " << r << ", column " << c;
        }
    }
}

class XlsxCorpus : public testing::TestWithParam<std::string> {};

TEST_P(XlsxCorpus, GivesTheExpectedGridTableOrSentence) {
    const std::string& file = GetParam();
    const nlohmann::json expected = expectationOf(file);
    const std::string bytes = readFileBytes(corpusPath("xlsx/" + file));

    std::string gridFailure;
    const Grid grid = gridOf(bytes, gridFailure);
    const auto changed = kChangedOutcomes.find(file);
    if (changed != kChangedOutcomes.end()) {
        EXPECT_EQ(gridFailure, changed->second);
    } else if (expected.contains("grid") && expected["grid"].is_array()) {
        EXPECT_EQ(gridFailure, "");
        expectSameGrid(grid, expected["grid"]);
    }

    std::string failure;
    try {
        const SourceTable table = readSourceTable(bytes, file, kIntakeMaxBytes);
        ASSERT_EQ(expected["outcome"], "table") << "read a table where " << expected.value("error", "") << " was expected";
        ASSERT_EQ(changed, kChangedOutcomes.end()) << "read a table";
        EXPECT_EQ(table.fileName(), file);
        EXPECT_EQ(table.sheetName(), expected["sheetName"].get<std::string>());
        EXPECT_EQ(table.headers(), expected["headers"].get<std::vector<std::string>>());
        EXPECT_EQ(table.columns(), expected["columns"].get<std::vector<std::string>>());
        EXPECT_EQ(table.rowCount(), expected["dataRows"].get<std::size_t>());
        if (expected["grid"].is_array()) expectRowsOfGrid(table, expected["grid"]);
        return;
    } catch (const ImportError& error) {
        failure = error.message();
    }
    if (changed != kChangedOutcomes.end()) {
        EXPECT_EQ(failure, changed->second);
    } else {
        ASSERT_EQ(expected["outcome"], "error") << "failed with " << failure;
        EXPECT_EQ(failure, expected["error"].get<std::string>());
    }
}

std::string testNameOf(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Workbooks, XlsxCorpus, testing::ValuesIn(corpusFiles()), testNameOf);

}  // namespace
