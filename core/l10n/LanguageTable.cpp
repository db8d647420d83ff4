/*
 * Holds the fixed table of languages and answers lookups by code. Both lookups go through
 * findLanguage, which compares codes exactly, so "pt-BR" does not find "pt". The results point
 * into static data and stay valid for the whole run.
 */
#include "core/l10n/LanguageTable.h"

#include <algorithm>

namespace {

// English must stay first, because languageOrEnglish falls back to row 0.
constexpr SupportedLanguage kLanguages[] = {
    {"en", "English", false},
    {"ar", "العربية", true},
    {"bn", "বাংলা", false},
    {"de", "Deutsch", false},
    {"es", "Español", false},
    {"fr", "Français", false},
    {"hi", "हिन्दी", false},
    {"id", "Bahasa Indonesia", false},
    {"ja", "日本語", false},
    {"ko", "한국어", false},
    {"pt", "Português", false},
    {"ru", "Русский", false},
    {"sw", "Kiswahili", false},
    {"tr", "Türkçe", false},
    {"ur", "اردو", true},
    {"vi", "Tiếng Việt", false},
    {"zh", "中文", false},
};
static_assert(std::size(kLanguages) == 17);

const SupportedLanguage* findLanguage(std::string_view code) {
    const auto it = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                                 [&](const SupportedLanguage& row) { return row.code == code; });
    return it == std::end(kLanguages) ? nullptr : &*it;
}

}  // namespace

std::span<const SupportedLanguage> supportedLanguages() { return kLanguages; }

const SupportedLanguage& languageOrEnglish(std::string_view code) {
    const SupportedLanguage* row = findLanguage(code);
    return row ? *row : kLanguages[0];
}

std::string startupLanguage(const std::optional<std::string>& savedCode,
                            const std::vector<std::string>& preferredCodes) {
    // A saved code is returned without a lookup, so it may be absent from the table;
    // languageOrEnglish turns such a code into the English row.
    if (savedCode) return *savedCode;
    // The first preferred code found in the table wins, so list order decides.
    for (const auto& code : preferredCodes) {
        if (const SupportedLanguage* row = findLanguage(code)) return std::string(row->code);
    }
    return "en";
}
