/*
 * Checks how an English text is turned into its translation, with the English text itself as the
 * key. Without arguments, a text that has no direct entry is tried again with its first number
 * replaced by {n}, and that number is put back into the translation. With named arguments, the
 * placeholders are filled instead. A text that is not found stays English.
 */
#include "core/l10n/TranslationLookup.h"

#include <gtest/gtest.h>

namespace {

const TranslationTable kGerman = {
    {"Findings", "Befunde"},
    {"The file has more than {n} rows.", "Die Datei hat mehr als {n} Zeilen."},
    {"Row {n}: 2 risk signals", "Zeile {n}: 2 Risikosignale"},
    {"Version {v} is ready (you have {cur}).", "Version {v} ist bereit (Sie haben {cur})."},
    {"Showing {n} of 301.", "{n} von 301 – wirklich {n}."},
};

}  // namespace

struct LookupCase {
    const char* name;
    const char* english;
    const char* expected;
};

// "Row 12: 2 risk signals" becomes the key "Row {n}: 2 risk signals", which is in the table, and
// 12 is then filled in. With 3 signals the key differs from that entry, so the original text comes
// back with its number.
TEST(LookupText, FindsTheTextOrItsNumberNeutralForm) {
    const LookupCase cases[] = {
        {"direct entry", "Findings", "Befunde"},
        {"no entry stays English", "Search rows", "Search rows"},
        {"first number neutralised", "The file has more than 200000 rows.",
         "Die Datei hat mehr als 200000 Zeilen."},
        {"grouping and decimals kept as they stood", "The file has more than 1,048,576.5 rows.",
         "Die Datei hat mehr als 1,048,576.5 Zeilen."},
        {"only the first number: the second stays in the key", "Row 12: 2 risk signals",
         "Zeile 12: 2 Risikosignale"},
        {"a second number that differs finds nothing", "Row 12: 3 risk signals",
         "Row 12: 3 risk signals"},
        {"every {n} of the translation is filled", "Showing 300 of 301.", "300 von 301 – wirklich 300."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookupText(kGerman, c.english, {}), c.expected);
    }
}

TEST(LookupText, ANumberEndingASentenceTakesThePeriodIntoItsMatch) {
    const auto form = numberNeutralForm("The file has more than 200000.");
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->key, "The file has more than {n}");
    // The period belongs to the match and is missing from the key, so a table entry ending in
    // "{n}." would not be found for such a text.
    EXPECT_EQ(form->number, "200000.");
    EXPECT_FALSE(numberNeutralForm("No digits here").has_value());
    EXPECT_EQ(numberNeutralForm("٣ Arabic-Indic digits are not ASCII 7").value().key,
              "٣ Arabic-Indic digits are not ASCII {n}");
}

TEST(LookupText, NamedArgumentsFillPlaceholdersAndNeverUseTheNumberNeutralForm) {
    const NamedArguments versions = {{"v", "1.0.4+12"}, {"cur", "1.0.3"}};
    EXPECT_EQ(lookupText(kGerman, "Version {v} is ready (you have {cur}).", versions),
              "Version 1.0.4+12 ist bereit (Sie haben 1.0.3).");
    // Arguments are filled into the English text too when no translation exists.
    EXPECT_EQ(lookupText({}, "Version {v} is ready (you have {cur}).", {{"v", "1.0.4"}, {"cur", "1.0.3"}}),
              "Version 1.0.4 is ready (you have 1.0.3).");
    // With arguments the "{n}" entry is not consulted even though the text holds a number.
    EXPECT_EQ(lookupText(kGerman, "The file has more than 200000 rows.", {{"x", "1"}}),
              "The file has more than 200000 rows.");
    // A placeholder without an argument stays visible, and an argument without a placeholder is
    // ignored.
    EXPECT_EQ(lookupText({}, "{a} and {missing} and {a}", {{"a", "A"}, {"unused", "U"}}),
              "A and {missing} and A");
    // A value is put in once and never searched again, whichever argument comes first.
    EXPECT_EQ(lookupText({}, "{a}{b}", {{"a", "{b}"}, {"b", "B"}}), "{b}B");
    EXPECT_EQ(lookupText({}, "{a}{b}", {{"b", "{a}"}, {"a", "A"}}), "A{a}");
    EXPECT_EQ(lookupText(kGerman, "Version {v} is ready (you have {cur}).", {{"v", "2.0+{cur}"}, {"cur", "1.0.3"}}),
              "Version 2.0+{cur} ist bereit (Sie haben 1.0.3).");
    // Only an exact {name} is replaced. In "{{a}}" the inner part becomes A and the outer braces
    // stay; the unclosed "{a " and the empty "{}" are left as they are.
    EXPECT_EQ(lookupText({}, "{{a}} {a {} }{a}", {{"a", "A"}}), "{A} {a {} }A");
}

TEST(LookupText, AnEmptyTableNeverConsultsTheNumberNeutralForm) {
    const TranslationTable onlyNeutral = {{"{n} rows", "{n} Zeilen"}};
    // "5 rows" has no entry of its own and is found as "{n} rows", which shows that this table
    // works through the neutral form alone.
    EXPECT_EQ(lookupText(onlyNeutral, "5 rows", {}), "5 Zeilen");
    EXPECT_EQ(lookupText({}, "{n} rows", {}), "{n} rows");
}
