// The shortcut that confirms a repeat by its cells alone must never call two different keys the same:
// a hash collision would otherwise make a duplicate of two lines that are not.
#include <gtest/gtest.h>

#include "TestJournal.h"
#include "tool/Journal.h"

TEST(Journal, SameKeyCellsMeanTheSameKey) {
    const TablesById tables = journalTables(
        "account,amount,description\n"
        "6100,5000,Office rent\n"   // row 0
        "6100,5000,Office rent\n"   // row 1: a copy of row 0
        "610,5000,0Office rent\n"   // row 2: the same bytes run together, split elsewhere
        "7000,5000,Office rent\n"   // row 3: another account
        "6100,5000,Office Rent\n"   // row 4: another case, the same key
        "6100,-5000,Office rent\n"  // row 5: another amount
        "6100,5000,Office rent.\n"  // row 6: other words
        ",5000,\n");                // row 7: no account, no description
    const Journal journal(*tables.at("gl"), mappedValues(tables));
    const std::vector<double> amounts = {5000, 5000, 5000, 5000, 5000, -5000, 5000, 5000};
    const auto keyOf = [&](std::size_t row) {
        std::string lower;
        std::string key;
        journal.lowerDescription(row, lower);
        journal.duplicateKey(row, amounts[row], lower, key);
        return key;
    };
    for (std::size_t a = 0; a < amounts.size(); ++a) {
        EXPECT_TRUE(journal.hasSameKeyCells(a, amounts[a], a, amounts[a]));
        for (std::size_t b = 0; b < amounts.size(); ++b) {
            SCOPED_TRACE(testing::Message() << "rows " << a << " and " << b);
            if (journal.hasSameKeyCells(a, amounts[a], b, amounts[b])) {
                EXPECT_EQ(keyOf(a), keyOf(b));
            }
        }
    }
    EXPECT_TRUE(journal.hasSameKeyCells(0, 5000, 1, 5000));
    EXPECT_FALSE(journal.hasSameKeyCells(0, 5000, 4, 5000));
    EXPECT_EQ(keyOf(0), keyOf(4));
    EXPECT_FALSE(journal.hasSameKeyCells(0, 0.0, 1, -0.0));
}
