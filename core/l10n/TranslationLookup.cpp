#include "core/l10n/TranslationLookup.h"

namespace {

constexpr std::string_view kNumberPlaceholder = "{n}";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool continuesNumber(char c) { return isDigit(c) || c == ',' || c == '.'; }

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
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
    form.key.append(text.substr(0, begin)).append(kNumberPlaceholder).append(text.substr(end));
    return form;
}

std::string fillPlaceholders(std::string text, const NamedArguments& arguments) {
    for (const auto& [name, value] : arguments) replaceAll(text, "{" + name + "}", value);
    return text;
}

std::string lookupText(const TranslationTable& table, std::string_view english,
                       const NamedArguments& arguments) {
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
