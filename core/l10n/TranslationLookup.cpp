/*
 * Finds the text to show for an English source text and fills in its values. lookupText() tries
 * the exact text first, then, for a text without arguments, the key that numberNeutralForm()
 * builds, and last falls back to the English itself. The two kinds of placeholder stay apart:
 * "{n}" from a neutral key is filled by replaceAll(), named ones by fillPlaceholders().
 */
#include "core/l10n/TranslationLookup.h"

#include <algorithm>

namespace {

constexpr std::string_view kNumberPlaceholder = "{n}";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool continuesNumber(char c) { return isDigit(c) || c == ',' || c == '.'; }

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contained `from` could
    // not loop forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::optional<NumberNeutralForm> numberNeutralForm(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && !isDigit(text[begin])) ++begin;
    if (begin == text.size()) return std::nullopt;
    std::size_t end = begin + 1;
    while (end < text.size() && continuesNumber(text[end])) ++end;

    NumberNeutralForm form;
    form.number = std::string(text.substr(begin, end - begin));
    form.key.reserve(text.size());
    // Only the first number is replaced: "Rows 3 to 10" gives the key "Rows {n} to 10" and the
    // number "3", so a file needs one entry for each different second number.
    form.key.append(text.substr(0, begin)).append(kNumberPlaceholder).append(text.substr(end));
    return form;
}

std::string fillPlaceholders(std::string text, const NamedArguments& arguments) {
    if (arguments.empty()) return text;
    // One pass over the template: a value is never searched again, so a value that holds a
    // "{name}" of its own (a server's text, a file's) shows as it is.
    std::string filled;
    filled.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string::npos ? std::string::npos : text.find('}', open + 1);
        // With no complete pair of braces left, the rest is copied unchanged after the loop.
        if (close == std::string::npos) break;
        filled.append(text, at, open - at);
        const std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
        const auto argument = std::find_if(arguments.begin(), arguments.end(),
                                           [&](const auto& named) { return named.first == name; });
        if (argument == arguments.end()) {
            // Only the brace itself is passed over, so a placeholder behind a stray brace is still
            // found: in "{a {name}" the first try reads the name "a {name", the second reads
            // "name".
            filled.push_back('{');
            at = open + 1;
        } else {
            filled.append(argument->second);
            at = close + 1;
        }
    }
    filled.append(text, at, std::string::npos);
    return filled;
}

std::string lookupText(const TranslationTable& table, std::string_view english,
                       const NamedArguments& arguments) {
    // The exact key comes first, so a file can word one particular count differently from its
    // "{n}" entry.
    if (const auto found = table.find(english); found != table.end()) {
        return fillPlaceholders(found->second, arguments);
    }
    if (arguments.empty() && !table.empty()) {
        if (const auto form = numberNeutralForm(english)) {
            if (const auto found = table.find(form->key); found != table.end()) {
                std::string text = found->second;
                replaceAll(text, kNumberPlaceholder, form->number);
                return text;
            }
        }
    }
    return fillPlaceholders(std::string(english), arguments);
}
