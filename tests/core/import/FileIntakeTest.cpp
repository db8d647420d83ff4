#include "core/import/FileIntake.h"

#include <gtest/gtest.h>

#include "core/import/ImportError.h"
#include "core/session/SampleTables.h"
#include "tool/LedgerlintTool.h"

namespace {

std::string intakeError(const std::string& bytes, const std::string& name,
                        std::size_t maxBytes = kIntakeMaxBytes) {
    try {
        readSourceTable(bytes, name, maxBytes);
    } catch (const ImportError& error) {
        return error.message();
    }
    return "read";
}

// A delimited file of exactly `size` bytes.
std::string csvOfSize(std::size_t size) {
    std::string text = "amount\n1\n";
    text.append(size - text.size() - 1, ' ');
    text.push_back('\n');
    return text;
}

}  // namespace

TEST(FileIntake, ChecksEmptinessAndSizeFirst) {
    EXPECT_EQ(intakeError("", "old.xls"), "The file is empty.");
    EXPECT_EQ(intakeError("", "x.csv"), "The file is empty.");
    EXPECT_EQ(intakeError(csvOfSize(kIntakeMaxBytes), "x.csv"), "read");
    EXPECT_EQ(intakeError(csvOfSize(kIntakeMaxBytes + 1), "x.csv"), "The file is larger than 20 MB.");
    EXPECT_EQ(intakeError(csvOfSize(kDefaultMaxBytes + 1), "x.csv", kDefaultMaxBytes),
              "The file is larger than 15 MB.");
}

TEST(FileIntake, TheNameOrTheZipSignatureMakesAWorkbook) {
    const std::string text = "amount\n1\n";
    // Not a ZIP archive, so each of these fails in the workbook reader, never as text.
    for (const char* name : {"report.XLSM", "LEDGER.XLSX", "book.xlsx"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(intakeError(text, name), "read");
        EXPECT_NE(intakeError(text, name), "Old .xls files are not supported. Save the file as .xlsx or .csv.");
    }
    EXPECT_NE(intakeError("PK\x03\x04 not really", "data.csv"), "read");
    EXPECT_NE(intakeError("PK\x03\x04 not really", "old.xls"),
              "Old .xls files are not supported. Save the file as .xlsx or .csv.");
    EXPECT_EQ(intakeError("\xD0\xCF\x11\xE0 old", "old.XLS"),
              "Old .xls files are not supported. Save the file as .xlsx or .csv.");
}

TEST(FileIntake, EverythingElseIsDelimitedText) {
    for (const char* name : {"export.tsv", "notes.txt", "noextension", "x.xlsx.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readSourceTable("amount\t2\n1\t3\n", name).columns(), (std::vector<std::string>{"amount", "2"}));
    }
    // Four bytes are too few for the ZIP test.
    EXPECT_EQ(intakeError("PK\n1", "x.csv"), "read");
}

TEST(FileIntake, TheSampleReadsLikeTheSameTextChosenAsAFile) {
    const TablesById tables = readSampleTables(ledgerlintTool());
    const SourceTable& sample = *tables.at("gl");
    EXPECT_EQ(sample.fileName(), "sample-gl.csv");
    const SourceTable chosen = readSourceTable(ledgerlintTool().inputs[0].sample, "sample.csv", kIntakeMaxBytes);
    EXPECT_EQ(sample.headers(), chosen.headers());
    EXPECT_EQ(sample.columns(), (std::vector<std::string>{"entry", "date", "account", "description", "amount", "user"}));
    ASSERT_EQ(sample.rowCount(), 14u);
    for (std::size_t r = 0; r < 14; ++r)
        for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(sample.cell(r, c), chosen.cell(r, c));
}

// The digest is of the bytes as chosen, before decoding: a UTF-16 file's, not its text's. Above a
// megabyte it is taken beside the reading.
TEST(FileIntake, TheTableCarriesTheFilesSizeAndDigest) {
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0\n\0" "1\0\n\0", 8);
    const SourceTable small = readSourceTable(utf16, "utf16.csv");
    ASSERT_TRUE(small.fileFacts());
    EXPECT_EQ(small.fileFacts()->byteCount, 10u);
    EXPECT_EQ(small.fileFacts()->sha256, "d1214a0a98a0c129f2a810f063abf12e062aa648b5c3fed2c9b90a40585ff815");
    const SourceTable large = readSourceTable(csvOfSize(3 * 1048576), "large.csv", kIntakeMaxBytes);
    ASSERT_TRUE(large.fileFacts());
    EXPECT_EQ(large.fileFacts()->byteCount, 3u * 1048576);
    EXPECT_EQ(large.fileFacts()->sha256, "f4a36bfd88875e18a2042a6fb1a3594ab1b3730864c2dd74d88b88abde7dc0b6");
}
