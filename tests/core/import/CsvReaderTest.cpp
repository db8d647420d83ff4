#include "core/import/CsvReader.h"

#include <gtest/gtest.h>

#include "core/import/ImportError.h"
#include "core/import/TableAssembly.h"
#include "core/text/Utf8Repair.h"
#include "core/text/Whitespace.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

SourceTable readText(const std::string& text) { return readCsvTable(text, "t.csv"); }

std::string errorOf(const std::string& bytes) {
    try {
        readCsvTable(bytes, "t.csv");
    } catch (const ImportError& error) {
        return error.what();
    }
    return "no error";
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::vector<std::string> rowValues(const SourceTable& table, std::size_t row) {
    std::vector<std::string> values;
    for (std::size_t c = 0; c < table.columns().size(); ++c) values.emplace_back(table.cell(row, c));
    return values;
}

}  // namespace

struct DelimiterCase {
    const char* name;
    std::string_view text;
    char expected;
};
constexpr DelimiterCase kDelimiterCases[] = {
    {"semicolons outnumber commas", "a;b;c\n1;2;3", ';'},
    {"a tie keeps the comma", "a,b;c\n1,2;3", ','},
    {"quoted commas do not count", "a\tb\n\"1,2,3\"\t4", '\t'},
    {"doubled quotes do not toggle", "a\t\"x\"\"y,z\"\n1\t2", '\t'},
    {"no delimiter at all gives the comma", "amount\n5", ','},
    {"only the first eight lines count", "a,b\n1,2\n3,4\n5,6\n7,8\n9,0\n1,2\n3,4\n;;;;;;;;;;;;\n", ','},
    {"tab outnumbers semicolon", "a\tb\tc;d\n", '\t'},
};

TEST(DetectDelimiter, CountsOnlyOutsideQuotesInTheFirstEightLines) {
    for (const auto& c : kDelimiterCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectDelimiter(c.text), c.expected);
    }
}

TEST(DecodeText, RecognisesUtf16LeAndTheUtf8MarkAndFallsBackToLatin1) {
    EXPECT_EQ(decodeText("\xEF\xBB\xBF" "a,b").view(), "a,b");
    EXPECT_EQ(decodeText("caf\xE9").view(), "caf\xC3\xA9");
    EXPECT_EQ(decodeText("\x80").view(), "\xC2\x80");
    EXPECT_EQ(decodeText(std::string("\xFF\xFE" "a\0,\0\xE9\0", 8)).view(), "a,\xC3\xA9");
    EXPECT_EQ(decodeText(std::string("\xFF\xFE" "a\0b", 5)).view(), "a");  // an odd last byte is ignored
    EXPECT_EQ(decodeText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)).view(), "\xF0\x9F\x98\x80");  // a pair
    // Big-endian marks are not recognised: the bytes are read as ISO-8859-1.
    EXPECT_EQ(decodeText(std::string("\xFE\xFF\0a", 4)).view(), std::string("\xC3\xBE\xC3\xBF\0a", 6));
    // Strict UTF-8: overlong forms and surrogates make the whole text ISO-8859-1.
    EXPECT_EQ(decodeText("\xC0\xAF").view(), "\xC3\x80\xC2\xAF");
    EXPECT_EQ(decodeText("\xED\xA0\x80").view(), "\xC3\xAD\xC2\xA0\xC2\x80");
}

// A fault once mended: a lone surrogate came out as ED A0 80, which is not UTF-8, and reached the
// exported files.
TEST(DecodeText, TurnsLoneUtf16SurrogatesIntoTheReplacementCharacter) {
    const struct {
        const char* name;
        std::string units;  // UTF-16LE after the FF FE mark
        std::string_view expected;
    } cases[] = {
        {"a high one before a letter", std::string("\x00\xD8" "a\0", 4), "\xEF\xBF\xBD" "a"},
        {"a low one alone", std::string("\x00\xDC", 2), "\xEF\xBF\xBD"},
        {"a high one at the end", std::string("a\0\xFF\xDB", 4), "a\xEF\xBF\xBD"},
        {"two high ones, then a pair", std::string("\x00\xD8\x3D\xD8\x3D\xD8\x00\xDE", 8),
         "\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"a low one before a high one", std::string("\x00\xDE\x3D\xD8", 4), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedBytes decoded = decodeText("\xFF\xFE" + c.units);
        EXPECT_EQ(decoded.view(), c.expected);
        EXPECT_TRUE(isValidUtf8(decoded.view()));
    }
}

// ASCII is copied eight units at a time: a character of another length, a pair of surrogates or a
// lone one must come out the same at every place in a run of ASCII, and so must the run's end.
TEST(DecodeText, CharactersAmongAsciiDecodeTheSameAtEveryPlace) {
    const struct {
        const char* name;
        std::string units;
        std::string_view utf8;
    } kinds[] = {
        {"e acute", std::string("\xE9\0", 2), "\xC3\xA9"},
        {"euro sign", std::string("\xAC\x20", 2), "\xE2\x82\xAC"},
        {"a pair", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
        {"a lone high surrogate", std::string("\x00\xD8", 2), "\xEF\xBF\xBD"},
        {"a letter with a high byte", std::string("a\x01", 2), "\xC5\xA1"},
    };
    for (const auto& kind : kinds) {
        for (std::size_t before = 0; before <= 20; ++before) {
            SCOPED_TRACE(std::string(kind.name) + " after " + std::to_string(before));
            std::string units("\xFF\xFE", 2);
            std::string expected;
            for (std::size_t k = 0; k < before; ++k) {
                units.append({static_cast<char>('a' + k % 26), '\0'});
                expected.push_back(static_cast<char>('a' + k % 26));
            }
            units += kind.units;
            expected += kind.utf8;
            for (std::size_t k = 0; k < 9; ++k) {
                units.append({'z', '\0'});
                expected.push_back('z');
            }
            EXPECT_EQ(decodeText(units).view(), expected);
        }
    }
}

TEST(ParseCsvRecords, QuotesToggleAnywhereAndKeepDelimitersAndLineFeeds) {
    EXPECT_EQ(parseCsvRecords("ab\"c,d\"e", ','), (Records{{"abc,de"}}));
    EXPECT_EQ(parseCsvRecords("\"a\"\"b\",c", ','), (Records{{"a\"b", "c"}}));
    EXPECT_EQ(parseCsvRecords("\"x\ny\",z\n1,2", ','), (Records{{"x\ny", "z"}, {"1", "2"}}));
    // A quote never closed swallows the rest of the text, line feeds included.
    EXPECT_EQ(parseCsvRecords("a,\"b\nc,d", ','), (Records{{"a", "b\nc,d"}}));
}

// The parser looks at several bytes a step: every field length and every place of a quote or a
// line end within a step must split the same way.
TEST(ParseCsvRecords, SplitsTheSameWhateverTheFieldLengths) {
    for (std::size_t length = 0; length <= 40; ++length) {
        SCOPED_TRACE(length);
        const std::string field(length, 'x');
        const std::string quoted = "\"" + field + ";\"\"\"";
        const std::string text = "h;" + field + ";" + quoted + "\n" + field + "y\r\n" + field + ";z";
        EXPECT_EQ(parseCsvRecords(text, ';'),
                  (Records{{"h", field, field + ";\""}, {field + "y"}, {field, "z"}}));
    }
}

TEST(ParseCsvRecords, DropsBlankRecordsAndOnlyTheFinalCarriageReturn) {
    EXPECT_EQ(parseCsvRecords("x\r\n1\r\n", ','), (Records{{"x"}, {"1"}}));
    EXPECT_EQ(parseCsvRecords("h\n\n \n,,\n\xC2\xA0\t\n1", ','), (Records{{"h"}, {"1"}}));
    EXPECT_EQ(parseCsvRecords("a\r,b\r\r\n", ','), (Records{{"a\r", "b\r"}}));
    // Lone carriage returns do not end records.
    EXPECT_EQ(parseCsvRecords("a\rb\rc", ','), (Records{{"a\rb\rc"}}));
}

TEST(CsvReader, BuildsHeadersColumnsAndTrimmedRows) {
    const SourceTable table = readText(" Posting  Date ,,Amount,amount,Constructor\n"
                                       " 2026-10-01\xE3\x80\x80,x, 5 ,6\n"
                                       "a,b,c,d,e,f,g\n");
    EXPECT_EQ(table.headers(), (std::vector<std::string>{"Posting  Date", "", "Amount", "amount", "Constructor"}));
    EXPECT_EQ(table.columns(),
              (std::vector<std::string>{"postingdate", "column2", "amount", "amount_2", "column_5"}));
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(rowValues(table, 0), (std::vector<std::string>{"2026-10-01", "x", "5", "6", ""}));
    EXPECT_EQ(rowValues(table, 1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(table.row(1).rowNumber(), 3);
    EXPECT_EQ(table.row(0).valueOf("amount_2"), "6");
    EXPECT_EQ(table.row(0).valueOf("nosuchkey"), "");
    EXPECT_FALSE(table.sheetName().has_value());
    EXPECT_EQ(table.fileName(), "t.csv");
}

TEST(CsvReader, RowNumbersSkipDroppedBlankLines) {
    const SourceTable table = readText("h\n\n \n,,\n1\n");
    ASSERT_EQ(table.rowCount(), 1u);
    EXPECT_EQ(table.row(0).rowNumber(), 2);
}

// A fault once mended: the reserved-name rule and de-duplication could both produce "column_3".
TEST(ColumnKeys, StayUniqueWhenTheRulesWouldRepeatAKey) {
    EXPECT_EQ(columnKeysOf({"column", "column", "prototype", "column"}),
              (std::vector<std::string>{"column", "column_2", "column_3", "column_4"}));
    EXPECT_EQ(columnKeysOf({"Amount", "amount", "AMOUNT"}),
              (std::vector<std::string>{"amount", "amount_2", "amount_3"}));
    EXPECT_EQ(columnKeysOf({"", "column1", "Column 1"}),
              (std::vector<std::string>{"column1", "column1_2", "column1_3"}));
    EXPECT_EQ(columnKeysOf({"GL Account #", "Dépôt", "\xC4\xB0" "D", "\xE2\x84\xAA" "ey"}),
              (std::vector<std::string>{"glaccount", "dpt", "id", "key"}));
}

TEST(CsvReader, NeedsAHeaderAndADataRow) {
    for (const char* text : {"", "only,a,header\n", " \n\t\n", "a\r1\r2\r"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf(text), "The file needs a header row and at least one data row.");
    }
}

TEST(CsvReader, ReadsTwoHundredThousandDataRowsAndRefusesOneMore) {
    std::string text = "amount\n";
    for (int i = 0; i < 200000; ++i) text += "1\n";
    EXPECT_EQ(readText(text).rowCount(), 200000u);
    text += "\n\n";  // blank lines do not count
    EXPECT_EQ(readText(text).rowCount(), 200000u);
    text += "1\n";
    EXPECT_EQ(errorOf(text), "The file has more than 200000 rows.");
}

// A fault once mended: every short row was padded to the header's width, so a wide header over
// many one-cell rows (a 300 KB file) asked for gigabytes.
TEST(CsvReader, AWideHeaderOverShortRowsCostsOnlyTheFilledCells) {
    std::string text = "amount";
    for (int i = 1; i < 16384; ++i) text += ",h" + std::to_string(i);
    text += "\n";
    for (int i = 0; i < 50000; ++i) text += "1,,x\n";
    const SourceTable table = readText(text);
    ASSERT_EQ(table.rowCount(), 50000u);
    EXPECT_EQ(table.cell(49999, 0), "1");
    EXPECT_EQ(table.cell(49999, 1), "");
    EXPECT_EQ(table.cell(49999, 2), "x");
    EXPECT_EQ(table.cell(49999, 3), "");
    EXPECT_EQ(table.row(0).valueOf("h16383"), "");
}

// A fault once mended: a header of millions of delimiters built a header, a key and an index
// entry for each, gigabytes and minutes for a 20 MB file.
TEST(CsvReader, RefusesAHeaderWiderThanTheWidestSheet) {
    const std::string tooMany = "The file has more than 16384 columns.";
    EXPECT_EQ(readText("amount" + repeated(",h", 16383) + "\n1\n").columns().size(), 16384u);
    EXPECT_EQ(errorOf("amount" + repeated(",h", 16384) + "\n1\n"), tooMany);
    EXPECT_EQ(errorOf(repeated(",", 200000) + "name\n1\n"), tooMany);
    EXPECT_EQ(errorOf("amount" + repeated(",\"h\"", 16384) + "\r\n1\r\n"), tooMany);
}

// A fault once mended: a header too wide was refused as soon as it was read, before the rules
// that come first had their say: a file that is one record (carriage returns alone end no line)
// needs a header row and a data row, and a file of too many rows has too many rows.
TEST(CsvReader, ChecksTheRowsBeforeTheHeadersWidth) {
    const std::string wideHeader = "amount" + repeated(",h", 16384);
    const char* const needsHeader = "The file needs a header row and at least one data row.";
    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"one record of delimiters", repeated("a,", 100000), needsHeader},
        {"carriage returns alone", wideHeader + "\r" + repeated("1,2,3\r", 1000), needsHeader},
        {"a wide header and nothing else", wideHeader + "\n\n", needsHeader},
        {"a wide header over too many rows", wideHeader + "\n" + repeated("1\n", 200001),
         "The file has more than 200000 rows."},
        {"a wide header over rows", wideHeader + "\n" + repeated("1\n", 200000), "The file has more than 16384 columns."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.text), c.expected);
    }
}

TEST(AssembleTable, RefusesAHeaderWiderThanTheWidestSheet) {
    const std::vector<std::string> header(kMaxTableColumns + 1, "h");
    try {
        assembleTable({header, {"1"}}, "book.xlsx", "Sheet1");
        ADD_FAILURE() << "no error";
    } catch (const ImportError& error) {
        EXPECT_STREQ(error.what(), "The file has more than 16384 columns.");
    }
}

// A row's cells past the kept ones are only looked at for whether they are blank (a row of ten
// million cells once cost half a gigabyte); the row reads as it always did.
TEST(CsvReader, ARowFarWiderThanItsHeaderKeepsOnlyTheHeadersCells) {
    const std::string text = "amount,memo\n1," + repeated("x,", 100000) + "\n" +
                             repeated(",", 20000) + "\"y\"\n";
    const SourceTable table = readText(text);
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(rowValues(table, 0), (std::vector<std::string>{"1", "x"}));
    // Its only filled cell lies past the kept ones: the record is not blank, so it is a row.
    EXPECT_EQ(rowValues(table, 1), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(table.row(1).rowNumber(), 3);
}

TEST(ParseCsvRecords, KeepsOneFieldMoreThanTheWidestTable) {
    std::string text;
    for (std::size_t i = 0; i < kMaxCsvFieldsKept + 10; ++i) text.append("f").append(std::to_string(i)).append("\r,");
    text += "last\r\n";
    const Records records = parseCsvRecords(text, ',');
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), kMaxCsvFieldsKept);
    // The last kept field is not the record's last, so its carriage return stays.
    EXPECT_EQ(records[0].back(), "f16384\r");
}

// Rows with many blanks are stored by their filled cells only; every cell reads as written.
TEST(AssembleTable, ReadsEveryCellOfDenseAndSparseRows) {
    const std::vector<std::string> header(200, "h");
    Records records = {header};
    for (const std::size_t filledEvery : {1, 2, 3, 7, 50, 199, 500}) {
        for (const std::size_t offset : {std::size_t{0}, filledEvery / 2}) {
            std::vector<std::string> row(200, " ");
            for (std::size_t c = offset; c < row.size(); c += filledEvery) row[c] = " v" + std::to_string(c);
            records.push_back(row);
        }
    }
    records.push_back({"", "", " ", "x"});
    records.push_back(std::vector<std::string>(300, "w"));
    const SourceTable table = assembleTable(records, "t.csv", std::nullopt);
    ASSERT_EQ(table.rowCount(), records.size() - 1);
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        const std::vector<std::string>& record = records[r + 1];
        for (std::size_t c = 0; c < header.size(); ++c) {
            const std::string_view expected = c < record.size() ? trimText(record[c]) : "";
            ASSERT_EQ(table.cell(r, c), expected) << "row " << r << ", column " << c;
        }
    }
}

TEST(AssembleTable, TrimsCellsAndKeepsTheNames) {
    const SourceTable table = assembleTable({{" Amount ", "Memo"}, {"\t5", ""}, {"6"}}, "book.xlsx", "Ledger");
    EXPECT_EQ(table.fileName(), "book.xlsx");
    EXPECT_EQ(table.sheetName(), "Ledger");
    EXPECT_EQ(table.headers(), (std::vector<std::string>{"Amount", "Memo"}));
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(rowValues(table, 0), (std::vector<std::string>{"5", ""}));
    EXPECT_EQ(rowValues(table, 1), (std::vector<std::string>{"6", ""}));
}
