// The seventeen interface languages and the start-up choice among them. English is the source
// language and the fallback row wherever a code is not in the table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SupportedLanguage {
    std::string_view code;        // two lower-case letters
    std::string_view nativeName;  // the language's name in itself, never translated
    bool rightToLeft = false;
};

// In menu order; the start-up search walks it in this order too.
std::span<const SupportedLanguage> supportedLanguages();

// The row of `code`, or the English row when the code is not in the table.
const SupportedLanguage& languageOrEnglish(std::string_view code);

// A saved code is used unchanged (loading validates it); otherwise the first preferred system
// language found in the table, otherwise "en". `preferredCodes` are language codes only, in the
// user's order, with region and script already removed.
std::string startupLanguage(const std::optional<std::string>& savedCode,
                            const std::vector<std::string>& preferredCodes);
