// The text lookup behind `translate`: English source text in, the text to show out.
// A language file may key a text by its number-neutral form, where the text's first number is
// written "{n}", so one entry covers every count ("The file has more than {n} rows.").
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// English source text -> translation; empty for English.
using TranslationTable = std::map<std::string, std::string, std::less<>>;
// Values to put in place of "{name}"; where a name is given twice, the first value counts.
using NamedArguments = std::vector<std::pair<std::string, std::string>>;

struct NumberNeutralForm {
    std::string key;     // the text with its first number replaced by "{n}"
    std::string number;  // that number as it stood: digits, commas and dots
};

// The first number is a digit followed by any run of digits, commas and dots, so a number that
// ends a sentence takes the period with it. Nothing when the text holds no ASCII digit.
std::optional<NumberNeutralForm> numberNeutralForm(std::string_view text);

// Every "{name}" of the template replaced by its value in one pass; other braces stay, and a
// value is never searched for placeholders itself.
std::string fillPlaceholders(std::string text, const NamedArguments& arguments);

// The translation of `english`, or `english` itself, with the arguments filled in. The
// number-neutral key is consulted only for a text without arguments and a non-empty table.
std::string lookupText(const TranslationTable& table, std::string_view english,
                       const NamedArguments& arguments);
