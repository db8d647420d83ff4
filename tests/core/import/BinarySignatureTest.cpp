/*
 * Checks that file intake refuses binary content by its leading bytes, and that text which merely
 * resembles such a start is still read. Each test sends bytes and a file name through
 * readSourceTable by way of intakeOutcome, which turns success or refusal into one string that can
 * be compared directly. The name counts as well as the bytes: the last test shows that .xls and
 * .xlsx names get another answer than the general refusal.
 */
#include "core/import/BinarySignature.h"

#include <gtest/gtest.h>

#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"

namespace {

const std::string kNotATable =
    "This file is not a table: it is a program, an image, a PDF or another binary file. Choose a .csv or .xlsx file.";

// Only an ImportError becomes a string; any other exception leaves the helper and fails the test.
std::string intakeOutcome(const std::string& bytes, const std::string& name) {
    try {
        readSourceTable(bytes, name, kIntakeMaxBytes);
    } catch (const ImportError& error) {
        return error.message();
    }
    return "read";
}

std::string windowsProgramHeader() {
    std::string header = "MZ\x90";
    // Three bytes and 61 zeros put the sentence at offset 64, behind a full-length DOS header. The
    // zeros are appended because a std::string built from a plain literal would end at the first
    // one.
    header.append(61, '\0');
    return header + "This program cannot be run in DOS mode.";
}

}  // namespace

TEST(BinarySignature, ProgramsImagesDocumentsAndArchivesAreRefusedWithOneSentence) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes that a plain literal would lose. Some literals are split,
    // as in "\x7F" "ELF", because a hex escape takes every hex digit that follows it, and E is
    // one.
    const struct {
        const char* kind;
        std::string bytes;
    } cases[] = {
        {"Windows program", windowsProgramHeader()},
        {"Linux program", "\x7F" "ELF\x02\x01\x01\0\0\0"s},
        {"macOS program", "\xCF\xFA\xED\xFE\x07\0\0\x01"s},
        {"Java class", "\xCA\xFE\xBA\xBE\0\0\0\x34"s},
        {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s},
        {"JPEG", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s},
        {"GIF", "GIF89a\x01\0\x01\0\x80\0\0"s},
        {"TIFF", "II*\0\x08\0\0\0"s},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"s},
        {"old Office file", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s},
        {"gzip", "\x1F\x8B\x08\0\0\0\0\0"s},
        {"7-Zip", "7z\xBC\xAF\x27\x1C\0\x04"s},
        {"RAR", "Rar!\x1A\x07\x01\0"s},
        {"xz", "\xFD" "7zXZ\0\0\x04"s},
        {"Zstandard", "\x28\xB5\x2F\xFD\x24\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The added lines give every case a header row and a data row, so a refusal cannot be put
        // down to missing rows.
        EXPECT_EQ(intakeOutcome(c.bytes + "\namount\n1\n", "journal.csv"), kNotATable);
        EXPECT_EQ(intakeOutcome(c.bytes + "\namount\n1\n", "noextension"), kNotATable);
    }
}

TEST(BinarySignature, TextThatBeginsLikeASignatureStillReads) {
    // The UTF-16 text needs its length of 18 because it holds zero bytes, and it is split before
    // the digits because "\01" would be read as one octal escape.
    const struct {
        const char* kind;
        std::string bytes;
    } cases[] = {
        {"MZ as a header", "MZ,amount\n1,2\n"},
        {"MZ in the first row", "MZone;amount\nnorth;5\n"},
        {"GIF without its version", "GIF8,amount\n1,2\n"},
        {"PDF without its dash", "%PDF,amount\n1,2\n"},
        {"ELF without DEL", "ELF,amount\n1,2\n"},
        {"UTF-16 with its byte order mark", std::string("\xFF\xFE" "a\0,\0b\0\n\0" "1\0,\0" "2\0\n\0", 18)},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" "amount\n1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(intakeOutcome(c.bytes, "journal.csv"), "read");
    }
}

TEST(BinarySignature, WorkbookAndOldXlsNamesKeepTheirOwnReading) {
    const std::string oldOffice = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest";
    EXPECT_EQ(intakeOutcome(oldOffice, "old.xls"), "Old .xls files are not supported. Save the file as .xlsx or .csv.");
    // An encrypted workbook is an old Office container with a workbook's name: the workbook
    // reader speaks for it.
    const std::string workbookOutcome = intakeOutcome(oldOffice, "locked.xlsx");
    // The workbook reader's wording is left open here; only the general refusal and a successful
    // read are ruled out.
    EXPECT_NE(workbookOutcome, kNotATable);
    EXPECT_NE(workbookOutcome, "read");
}
