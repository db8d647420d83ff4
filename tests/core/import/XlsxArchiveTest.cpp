/*
 * Checks how an XLSX container is opened, how its parts are looked up and expanded, and which
 * sentence each kind of damage produces. Archives are crafted in memory, with single header fields
 * overridden so that the rest stays valid and one check at a time decides the outcome. Opening
 * judges the directory, including declared sizes and the entry count; reading an entry judges its
 * local header, method and data. Expansion limits are therefore tested twice, once on what the
 * directory claims and once on the bytes really produced.
 */
#include "core/import/XlsxArchive.h"

#include <gtest/gtest.h>

#include "CraftedZip.h"
#include "TestFiles.h"
#include "core/import/ImportError.h"
#include "core/import/WorkbookReader.h"

namespace {

constexpr std::uint32_t kMiB = 1024 * 1024;

// Turns the outcome of opening into a string, so success and failure can be compared alike. Only
// ImportError is caught; another exception type escapes and fails the test.
std::string openFailure(const std::string& bytes) {
    try {
        openArchive(bytes);
    } catch (const ImportError& error) {
        return error.message();
    }
    return "opened";
}

// Opens the archive and extracts the named entries in turn; the first failure's sentence, or
// "read" when every entry was extracted.
std::string readFailure(const std::string& bytes, const std::vector<std::string>& names) {
    try {
        XlsxArchive archive = openArchive(bytes);
        // One archive object serves every name, so the expanded bytes add up across the reads; the
        // overlap test depends on that.
        for (const std::string& name : names) readEntry(archive, name);
    } catch (const ImportError& error) {
        return error.message();
    }
    return "read";
}

// Changes only the size the directory claims; the data of the entry stays as it was. The entry is
// taken by value, so the caller's copy is untouched.
crafted::Entry withDeclaredSize(crafted::Entry entry, std::uint32_t declaredSize) {
    entry.declaredSize = declaredSize;
    return entry;
}

// An entry of `byteCount` bytes of one letter, compressed to a few kilobytes.
crafted::Entry runEntry(std::string name, std::size_t byteCount, std::size_t symbolsPerBlock = SIZE_MAX) {
    // The declared size is understated on purpose.
    return crafted::entryOf(std::move(name), crafted::deflateRuns({{'x', byteCount}}, symbolsPerBlock), 8, 1000);
}

// The cases sit just outside what can hold an end record: its fixed part is 22 bytes, one more
// than the 21 given, and its comment is at most 65535 bytes, one fewer than the 65536 spaces
// appended.
TEST(OpenArchive, RefusesWhatIsNoZipArchive) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"21 bytes, shorter than an end record", std::string(21, '\0')},
        {"text without an end record", std::string(500, 'a')},
        {"end record further back than the longest comment",
         crafted::zipBytes({crafted::stored("a", "1")}) + std::string(65536, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openFailure(c.bytes), "This XLSX file is not a valid ZIP-based workbook.");
    }
}

TEST(OpenArchive, FindsTheEndRecordBehindAComment) {
    // The comment length is a 16-bit field, so 65535 is the longest possible. The end record then
    // starts 22 + 65535 = 65557 bytes before the end, the furthest back the search has to reach.
    for (const std::size_t commentBytes : {std::size_t{0}, std::size_t{1000}, std::size_t{65535}}) {
        SCOPED_TRACE(commentBytes);
        crafted::Layout layout;
        layout.comment = std::string(commentBytes, 'c');
        const std::string bytes = crafted::zipBytes({crafted::stored("xl/workbook.xml", "<w/>")}, layout);
        XlsxArchive archive = openArchive(bytes);
        // value_or turns an absent part into a readable mismatch instead of an access to an empty
        // optional.
        EXPECT_EQ(readEntry(archive, "xl/workbook.xml").value_or("absent"), "<w/>");
    }
}

TEST(OpenArchive, AllowsAtMost4096Entries) {
    const auto entriesOf = [](std::size_t count) {
        std::vector<crafted::Entry> entries;
        // Each name is different, so no entry can replace another and the count of 4096 in the
        // opened archive is exact.
        for (std::size_t i = 0; i < count; ++i) entries.push_back(crafted::stored("f" + std::to_string(i), ""));
        return entries;
    };
    const std::string most = crafted::zipBytes(entriesOf(4096));
    EXPECT_EQ(openArchive(most).entries.size(), 4096u);
    EXPECT_EQ(openFailure(crafted::zipBytes(entriesOf(4097))), "This XLSX workbook contains too many archive entries.");
    crafted::Layout zip64;
    zip64.entryCount = 0xFFFF;  // what a ZIP64 archive puts in the classic end record
    EXPECT_EQ(openFailure(crafted::zipBytes(entriesOf(1), zip64)),
              "This XLSX workbook contains too many archive entries.");
}

TEST(OpenArchive, RefusesADamagedOrTruncatedDirectory) {
    const std::vector<crafted::Entry> one = {crafted::stored("xl/workbook.xml", "<w/>")};
    crafted::Layout beyondTheEnd;
    // A record has 46 fixed bytes, and 0xFFFFFFF0 + 46 wraps to 30 in 32 bits. A bounds check done
    // in that width would accept this offset.
    beyondTheEnd.directoryOffset = 0xFFFFFFF0;
    crafted::Layout wrongSignature;
    // One more than the real directory signature 0x02014B50, so the record is whole and only the
    // signature is wrong.
    wrongSignature.directorySignature = 0x02014B51;
    crafted::Layout longName;
    // The file is far shorter than 60000 bytes, so the fixed part of the record fits but the name
    // does not.
    longName.nameLength = 60000;
    // A directory signature in the comment, too close to the end for a whole record.
    crafted::Layout cutRecord;
    cutRecord.comment = "PK\x01\x02 and no more";
    const std::string plain = crafted::zipBytes(one);
    // The comment follows the end record, so it begins where the archive without a comment ends.
    // The signature there is right and only 16 bytes remain of the 46 needed, which leaves the
    // lack of room as the reason for refusal.
    cutRecord.directoryOffset = static_cast<std::uint32_t>(plain.size());

    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"directory offset beyond the file", crafted::zipBytes(one, beyondTheEnd), "The XLSX archive is truncated."},
        {"record without room for its fixed part", crafted::zipBytes(one, cutRecord), "The XLSX archive is truncated."},
        {"wrong record signature", crafted::zipBytes(one, wrongSignature), "The XLSX archive directory is damaged."},
        {"name runs past the end", crafted::zipBytes(one, longName), "The XLSX archive directory is truncated."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openFailure(c.bytes), c.expected);
    }
}

TEST(OpenArchive, RefusesDeclaredSizesBeyondTheLimitsEvenForUnreadEntries) {
    const auto part = [](const char* name, std::uint32_t declared) {
        // The parts are empty and openFailure reads none of them, so each refusal below comes from
        // the declared sizes alone.
        return withDeclaredSize(crafted::stored(name, ""), declared);
    };
    EXPECT_EQ(openFailure(crafted::zipBytes({part("a", 32 * kMiB)})), "opened");
    // 33554433 bytes is one above the limit for a single entry. The thumbnail is refused although
    // nothing asks for it.
    EXPECT_EQ(openFailure(crafted::zipBytes({part("docProps/thumbnail.jpeg", 32 * kMiB + 1)})),
              "An XLSX archive entry expands beyond the safe limit.");
    EXPECT_EQ(openFailure(crafted::zipBytes({part("a", 32 * kMiB), part("b", 32 * kMiB)})), "opened");
    // No part exceeds 32 MiB here, but the sum is 67108865 bytes, one above 64 MiB, and the
    // sentence names the workbook instead of an entry.
    EXPECT_EQ(openFailure(crafted::zipBytes({part("a", 32 * kMiB), part("b", 32 * kMiB), part("c", 1)})),
              "This XLSX workbook expands beyond the safe limit.");
}

TEST(ReadEntry, ReturnsAStoredPartByteForByteWhateverItsChecksum) {
    std::string allBytes;
    // The content includes the zero byte and bytes that are not valid UTF-8, so treating it as a C
    // string or as text would change it.
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    // The writer leaves every CRC-32 at 0, which is wrong for this content.
    const std::string bytes = crafted::zipBytes({crafted::stored("bin", allBytes)});
    XlsxArchive archive = openArchive(bytes);
    EXPECT_EQ(readEntry(archive, "bin").value_or("absent"), allBytes);
    // A missing part is an empty optional and no failure; requireEntry is the call that throws.
    EXPECT_FALSE(readEntry(archive, "other").has_value());
}

TEST(ReadEntry, ExpandsADeflatedPart) {
    const std::string text = "<row r=\"1\">" + std::string(5000, ' ') + "</row>";
    const std::string bytes = crafted::zipBytes({crafted::deflated("xl/worksheets/sheet1.xml", text)});
    XlsxArchive archive = openArchive(bytes);
    EXPECT_EQ(readEntry(archive, "xl/worksheets/sheet1.xml").value_or("absent"), text);
}

TEST(ReadEntry, FindsNormalisedNamesExactlyAndTakesTheLaterDuplicate) {
    const std::string bytes = crafted::zipBytes({
        crafted::stored("/xl/workbook.xml", "first"),
        crafted::stored("xl/./workbook.xml", "second"),
        crafted::stored("XL/Styles.xml", "styles"),
        crafted::stored("xl/\xFF.xml", "replaced name"),
    });
    XlsxArchive archive = openArchive(bytes);
    // "/xl/workbook.xml" and "xl/./workbook.xml" both normalise to this name, and the entry later
    // in the directory wins.
    EXPECT_EQ(readEntry(archive, "xl/workbook.xml").value_or("absent"), "second");
    EXPECT_FALSE(readEntry(archive, "xl/styles.xml").has_value()) << "names are case-sensitive";
    EXPECT_FALSE(readEntry(archive, "/xl/workbook.xml").has_value()) << "requests are not normalised";
    // The byte FF cannot occur in UTF-8. The stored name gets U+FFFD in its place, which is EF BF
    // BD, and is found under that form.
    EXPECT_EQ(readEntry(archive, "xl/\xEF\xBF\xBD.xml").value_or("absent"), "replaced name");
}

// Each entry has one defect that shows only when it is read. All are named "p", so one loop can
// read every case.
TEST(ReadEntry, RefusesEncryptedDamagedAndTruncatedEntries) {
    const std::string content = "<w/>";
    crafted::Entry encrypted = crafted::stored("p", content);
    encrypted.flags = 1;
    crafted::Entry wrongSignature = crafted::stored("p", content);
    wrongSignature.localSignature = 0x04034B51;
    crafted::Entry headerAtTheEnd = crafted::stored("p", content);
    // A local header has 30 fixed bytes, and 0xFFFFFFFE + 30 wraps to 28 in 32 bits, so the end
    // must be compared without overflow.
    headerAtTheEnd.localHeaderOffset = 0xFFFFFFFE;
    crafted::Entry longData = crafted::stored("p", content);
    // Claims 1048576 bytes of data where the entry holds 4, so the data would run past the end of
    // the file.
    longData.compressedSize = 1 << 20;
    crafted::Entry bzip2 = crafted::stored("p", content);
    bzip2.method = 12;
    // Dynamic block whose code-length code gives all 19 symbols one bit: over-full.
    crafted::BitWriter overfull;
    // In order: final block, type 2 (dynamic), 257 literal codes, 1 distance code, and 15 + 4 = 19
    // code lengths of 3 bits each. A one-bit code has room for two symbols, so the table must be
    // refused before any data is decoded.
    overfull.bits(1, 1);
    overfull.bits(2, 2);
    overfull.bits(0, 5);
    overfull.bits(0, 5);
    overfull.bits(15, 4);
    for (int i = 0; i < 19; ++i) overfull.bits(1, 3);
    const crafted::Entry badCode = crafted::entryOf("p", overfull.finish(), 8, 100);

    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"flag bit 0", crafted::zipBytes({encrypted}), "Password-protected XLSX files are not supported."},
        {"local signature", crafted::zipBytes({wrongSignature}), "The XLSX archive contains a damaged file entry."},
        {"local header offset at the end", crafted::zipBytes({headerAtTheEnd}), "The XLSX archive is truncated."},
        {"data past the end", crafted::zipBytes({longData}), "The XLSX archive entry is truncated."},
        {"method 12", crafted::zipBytes({bzip2}), "This XLSX file uses an unsupported ZIP compression method."},
        {"over-full code", crafted::zipBytes({badCode}), "The XLSX file contains a damaged part."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readFailure(c.bytes, {"p"}), c.expected);
    }
}

TEST(ReadEntry, RefusesALocalHeaderThatDoesNotFitBeforeTheEnd) {
    // The directory points at a local signature in the archive comment, 12 bytes from the end.
    crafted::Entry entry = crafted::stored("p", "<w/>");
    crafted::Layout layout;
    layout.comment = "PK\x03\x04 12 bytes";
    const std::size_t withoutComment = crafted::zipBytes({entry}).size();
    // The offset is a fixed-width field, so overriding it after measuring does not move the place
    // where the comment starts.
    entry.localHeaderOffset = static_cast<std::uint32_t>(withoutComment);
    EXPECT_EQ(readFailure(crafted::zipBytes({entry}, layout), {"p"}), "The XLSX archive is truncated.");
}

// Encryption and the compression method are judged on reading, so unread parts with flag bit 0 or
// method 14 leave the workbook usable. Declared sizes differ: they count for unread entries too.
TEST(ReadEntry, ProblemsOfEntriesNeverReadDoNotMatter) {
    crafted::Entry thumbnail = crafted::stored("docProps/thumbnail.jpeg", "jpeg");
    thumbnail.flags = 1;
    crafted::Entry macros = crafted::stored("xl/vbaProject.bin", "bin");
    macros.method = 14;
    const std::string bytes = crafted::zipBytes({thumbnail, macros, crafted::stored("xl/workbook.xml", "<w/>")});
    EXPECT_EQ(readFailure(bytes, {"xl/workbook.xml"}), "read");
}

TEST(RequireEntry, NamesTheMissingPart) {
    const std::string bytes = crafted::zipBytes({crafted::stored("a", "")});
    XlsxArchive archive = openArchive(bytes);
    // An empty part is present and gives "", which must not be mistaken for a missing one.
    EXPECT_EQ(requireEntry(archive, "a"), "");
    try {
        requireEntry(archive, "xl/worksheets/data.xml");
        FAIL() << "no failure";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(), "The XLSX file is missing xl/worksheets/data.xml.");
    }
}

// Zip bombs: the limit holds whatever the directory claims and however the output is produced.
TEST(ReadEntry, StopsExpansionAt32MiBWhateverTheDeclaredSize) {
    // runEntry declares 1000 bytes, so opening succeeds and only counting the output can stop
    // these. The last case spreads the output over blocks of 1000 symbols, so the count has to
    // carry on from block to block.
    const struct {
        const char* name;
        std::size_t byteCount;
        std::size_t symbolsPerBlock;
        const char* expected;
    } cases[] = {
        {"exactly 32 MiB", 32 * kMiB, SIZE_MAX, "read"},
        {"one byte more, in one long block", 32 * kMiB + 1, SIZE_MAX,
         "An XLSX archive entry expands beyond the safe limit."},
        {"40 MiB over many short blocks", 40 * kMiB, 1000, "An XLSX archive entry expands beyond the safe limit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readFailure(crafted::zipBytes({runEntry("p", c.byteCount, c.symbolsPerBlock)}), {"p"}), c.expected);
    }
}

TEST(ReadEntry, RefusesOverlappingEntriesOnceTheirSumPasses64MiB) {
    // Three directory records share one local entry of 30 MiB and each declares 1000 bytes.
    crafted::Entry kernel = runEntry("a", 30 * kMiB);
    crafted::Entry second = kernel;
    second.name = "b";
    // The first entry's local header starts at offset 0, so this record, and the copy made from it
    // below, lead to the same compressed data.
    second.localHeaderOffset = 0;
    crafted::Entry third = second;
    third.name = "c";
    const std::string bytes = crafted::zipBytes({kernel, second, third});
    // Two reads give 60 MiB, which is within 64 MiB; the third would bring the sum to 90 MiB. The
    // declared sizes add up to only 3000 bytes, so the directory check cannot notice this.
    EXPECT_EQ(readFailure(bytes, {"a", "b"}), "read");
    EXPECT_EQ(readFailure(bytes, {"a", "b", "c"}), "This XLSX file is too large to open safely.");
}

// Empty and "." segments are dropped, and ".." removes the segment before it, or nothing at the
// root: "xl/../../b.xml" loses "xl", ignores the second ".." and gives "b.xml". A backslash is an
// ordinary character, not a separator.
TEST(NormalizeEntryPath, ResolvesSegmentsAndKeepsBackslashesAndCase) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/xl//./worksheets/../workbook.xml", "xl/workbook.xml"},
        {"xl/workbook.xml", "xl/workbook.xml"},
        {"../../xl/a.xml", "xl/a.xml"},
        {"xl/../../b.xml", "b.xml"},
        {"xl\\workbook.xml", "xl\\workbook.xml"},
        {"XL/WorkBook.xml/", "XL/WorkBook.xml"},
        {"///", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(normalizeEntryPath(c.path), c.expected);
    }
}

// Truncation anywhere: each prefix of a good workbook fails with an ImportError or reads a table.
TEST(ReadWorkbookTable, EveryPrefixOfAWorkbookFailsCleanly) {
    const std::string bytes = crafted::zipBytes(crafted::workbookEntries(
        "<row><c t=\"inlineStr\"><is><t>Amount</t></is></c></row><row><c><v>12.5</v></c></row>"));
    // Proves that the whole workbook is readable, with the first row as header and one data row.
    // Otherwise the prefixes might fail for an unrelated reason and the loop would show nothing.
    ASSERT_EQ(readWorkbookTable(bytes, "w.xlsx").rowCount(), 1u);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        try {
            // Either outcome is accepted, but an exception of another type is not caught and fails
            // the test. Lengths run from 0, the empty file, to one byte short of the whole.
            readWorkbookTable(std::string_view(bytes).substr(0, length), "w.xlsx");
        } catch (const ImportError&) {
        }
    }
}

}  // namespace
