/*
 * Checks the table of interface languages and the choice of language at startup. Looking up a row
 * falls back to English for an unknown code, while the startup choice passes a saved code through
 * as it is.
 */
#include "core/l10n/LanguageTable.h"

#include <gtest/gtest.h>

TEST(LanguageTable, HoldsSeventeenLanguagesInMenuOrderWithArabicAndUrduRightToLeft) {
    std::string codes;
    std::string rightToLeft;
    for (const auto& language : supportedLanguages()) {
        // Joining the codes into one string lets a single comparison cover their number, spelling
        // and order.
        codes += std::string(language.code) + " ";
        if (language.rightToLeft) rightToLeft += std::string(language.code) + " ";
    }
    EXPECT_EQ(codes, "en ar bn de es fr hi id ja ko pt ru sw tr ur vi zh ");
    EXPECT_EQ(rightToLeft, "ar ur ");
    EXPECT_EQ(languageOrEnglish("sw").nativeName, "Kiswahili");
    EXPECT_EQ(languageOrEnglish("ja").nativeName, "日本語");
}

TEST(LanguageTable, ACodeNotInTheTableGivesTheEnglishRow) {
    EXPECT_EQ(languageOrEnglish("nl").code, "en");
    EXPECT_EQ(languageOrEnglish("").code, "en");
    // Codes are matched with their case: "de" is in the table, "DE" is not.
    EXPECT_EQ(languageOrEnglish("DE").code, "en");
}

// An empty `saved` means no choice was stored; `preferred` lists the system languages, most wanted
// first.
struct StartupCase {
    const char* name;
    std::optional<std::string> saved;
    std::vector<std::string> preferred;
    const char* expected;
};

// A saved code is not checked against the table, so "xx" comes back as it is, and
// languageOrEnglish would then give the English row for it.
TEST(StartupLanguage, SavedCodeThenFirstSupportedSystemLanguageThenEnglish) {
    const StartupCase cases[] = {
        {"nothing saved, French before English", std::nullopt, {"fr", "en"}, "fr"},
        {"unsupported languages are skipped", std::nullopt, {"nl", "pt", "de"}, "pt"},
        {"only Dutch and Polish", std::nullopt, {"nl", "pl"}, "en"},
        {"no system languages", std::nullopt, {}, "en"},
        {"a saved code wins", std::string("de"), {"fr"}, "de"},
        {"a saved code is used unchanged", std::string("xx"), {"fr"}, "xx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(startupLanguage(c.saved, c.preferred), c.expected);
    }
}
