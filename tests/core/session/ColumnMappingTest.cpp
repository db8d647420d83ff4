#include "core/session/ColumnMapping.h"

#include <gtest/gtest.h>

#include "core/import/CsvReader.h"
#include "tool/LedgerlintTool.h"

namespace {

std::shared_ptr<const SourceTable> tableWithHeaders(const std::string& headerLine, bool withRow = true) {
    return std::make_shared<const SourceTable>(
        readCsvTable(headerLine + "\n" + (withRow ? "1" : "") + "\n" + (withRow ? "" : "x"), "t.csv"));
}

ValuesById mapped(const std::string& headerLine, ValuesById values = {}) {
    return autoMap(ledgerlintTool(), {{"gl", tableWithHeaders(headerLine)}}, std::move(values));
}

std::vector<std::string> mappedColumns(const ValuesById& values) {
    std::vector<std::string> columns;
    for (const char* id : {"amount", "date", "account", "desc", "user", "id"}) columns.push_back(values.at(id));
    return columns;
}

}  // namespace

TEST(ColumnMapping, TheWorkedOutcomes) {
    EXPECT_EQ(mappedColumns(mapped("entry,date,account,description,amount,user")),
              (std::vector<std::string>{"amount", "date", "account", "description", "user", "entry"}));
    EXPECT_EQ(mappedColumns(mapped("Posting Date,Document No,GL-Account,Memo,Debit,Created by")),
              (std::vector<std::string>{"debit", "postingdate", "glaccount", "memo", "createdby", "documentno"}));
    EXPECT_EQ(mappedColumns(mapped("date,text,value")),
              (std::vector<std::string>{"value", "date", "", "text", "", ""}));
}

TEST(ColumnMapping, RanksExactFirstAliasThenKeysBeforeCandidates) {
    EXPECT_EQ(mapped("netamount,amount").at("amount"), "amount");
    EXPECT_EQ(mapped("value,netamount").at("amount"), "netamount");
    EXPECT_EQ(mapped("gl,x").at("account"), "gl");  // the key contains the header
    const ValuesById both = mapped("ledgerentry,amount");
    EXPECT_EQ(both.at("account"), "ledgerentry");
    EXPECT_EQ(both.at("id"), "ledgerentry");
}

TEST(ColumnMapping, NumericHeadersComeFirstAmongCandidates) {
    const auto table = tableWithHeaders("total,2024,10,4294967295,012");
    EXPECT_EQ(findColumnKey(*table, {"10"}), "10");
    EXPECT_EQ(findColumnKey(*table, {"1"}), "10");       // "10" contains "1" and comes before "2024"
    EXPECT_EQ(findColumnKey(*table, {"2"}), "2024");
    EXPECT_EQ(findColumnKey(*table, {"42949"}), "4294967295");  // not numeric: tried in column order
    EXPECT_EQ(findColumnKey(*table, {"tot"}), "total");
    EXPECT_EQ(normalizedHeader("  GL-Account "), "glaccount");
}

TEST(ColumnMapping, KeepsAChoiceThatIsStillAColumn) {
    EXPECT_EQ(mapped("amount,debit", {{"amount", "debit"}}).at("amount"), "debit");
    EXPECT_EQ(mapped("amount,credit", {{"amount", "debit"}}).at("amount"), "amount");
    // A slot without a table leaves its options as they are.
    const ValuesById untouched = autoMap(ledgerlintTool(), {}, {{"amount", "debit"}});
    EXPECT_EQ(untouched.at("amount"), "debit");
    EXPECT_EQ(untouched.count("date"), 0u);
    // The threshold is no column option and never takes part.
    EXPECT_EQ(mapped("threshold,amount", {{"threshold", "5000"}}).at("threshold"), "5000");
}
