#include "core/import/FileIntake.h"

#include <gtest/gtest.h>

#include "core/import/ImportError.h"
#include "core/session/SampleTables.h"
#include "core/text/Sha256.h"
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

// A UTF-16 file is digested, decoded and let go of in 32 MiB pieces: a character whose two halves
// fall in two pieces, and the digest taken piece by piece, come out as from the whole.
TEST(FileIntake, AUtf16FileReadInPiecesGivesTheTextAndTheDigestOfTheWhole) {
    constexpr std::size_t kPieceBytes = 32u << 20;
    std::string utf16("\xFF\xFE", 2);
    std::string utf8;
    const auto add = [&](std::string_view ascii) {
        for (const char c : ascii) utf16.append({c, '\0'});
        utf8.append(ascii);
    };
    const auto addAccentAndFace = [&] {  // é, then U+1F600 as a pair of surrogates
        utf16.append("\xE9\x00\x3D\xD8\x00\xDE", 6);
        utf8.append("\xC3\xA9\xF0\x9F\x98\x80");
    };
    add("entry,note\n");
    for (std::size_t row = 0; utf16.size() < 2 * kPieceBytes + 4096; ++row) {
        add(std::to_string(row) + ",");
        if (utf16.size() < kPieceBytes && utf16.size() + 64 >= kPieceBytes) {
            add(std::string((kPieceBytes - 4 - utf16.size()) / 2, 'x'));
            addAccentAndFace();  // the pair's first half ends the first piece
        }
        add("paid ");
        addAccentAndFace();
        add("\n");
    }
    ASSERT_EQ(utf16.substr(kPieceBytes - 2, 4), std::string("\x3D\xD8\x00\xDE", 4));

    const SourceTable fromUtf16 = readSourceTable(utf16, "u16.csv", kIntakeMaxBytes, ReadScope::wholePopulation);
    const SourceTable fromUtf8 = readSourceTable(utf8, "u8.csv", kIntakeMaxBytes, ReadScope::wholePopulation);
    ASSERT_TRUE(fromUtf16.fileFacts());
    EXPECT_EQ(fromUtf16.fileFacts()->byteCount, utf16.size());
    EXPECT_EQ(fromUtf16.fileFacts()->sha256, sha256Hex(utf16));
    ASSERT_EQ(fromUtf16.rowCount(), fromUtf8.rowCount());
    for (std::size_t r = 0; r < fromUtf8.rowCount(); ++r)
        for (std::size_t c = 0; c < 2; ++c) ASSERT_EQ(fromUtf16.cell(r, c), fromUtf8.cell(r, c)) << "row " << r;
}

// A stop is heard while a UTF-16 file is decoded, before its lines are read.
TEST(FileIntake, AUtf16FileStopsWhileItIsDecoded) {
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0\n\0" "1\0\n\0", 8);
    WorkProgress stopped;
    stopped.cancel();
    EXPECT_THROW(readSourceTable(utf16, "u16.csv", kIntakeMaxBytes, ReadScope::wholePopulation, &stopped),
                 WorkCancelled);
    EXPECT_EQ(stopped.total(), 0u);  // the reading of the lines never began
}
