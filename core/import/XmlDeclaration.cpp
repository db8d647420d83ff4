// The declaration is read by its grammar, one pseudo-attribute after the other: the parser passes
// over it unread, so a declaration it would take is not therefore one.
#include "core/import/XmlDeclaration.h"

#include <optional>

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// "1." and at least one digit.
bool isVersionNumber(std::string_view value) {
    if (value.size() < 3 || value.substr(0, 2) != "1.") return false;
    for (const char c : value.substr(2))
        if (!isAsciiDigit(c)) return false;
    return true;
}

// A letter, then letters, digits, ".", "_" and "-".
bool isEncodingName(std::string_view value) {
    if (value.empty() || !isAsciiLetter(value.front())) return false;
    for (const char c : value)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

class DeclarationReader {
public:
    explicit DeclarationReader(std::string_view text) : rest_(text) {}

    bool literal(std::string_view expected) {
        if (rest_.substr(0, expected.size()) != expected) return false;
        rest_.remove_prefix(expected.size());
        return true;
    }

    // Says whether any white space was there.
    bool spaces() {
        std::size_t count = 0;
        while (count < rest_.size() && isXmlSpace(rest_[count])) ++count;
        rest_.remove_prefix(count);
        return count > 0;
    }

    // White space, `name`, "=" with optional white space around it, and the quoted value; nothing,
    // and the reader unmoved, when the white space or the name is not there.
    std::optional<std::string_view> pseudoAttribute(std::string_view name) {
        const std::string_view start = rest_;
        if (!spaces() || !literal(name)) {
            rest_ = start;
            return std::nullopt;
        }
        spaces();
        if (!literal("=")) return failed();
        spaces();
        if (rest_.empty() || (rest_.front() != '"' && rest_.front() != '\'')) return failed();
        const char quote = rest_.front();
        const std::size_t end = rest_.find(quote, 1);
        if (end == std::string_view::npos) return failed();
        const std::string_view value = rest_.substr(1, end - 1);
        rest_.remove_prefix(end + 1);
        return value;
    }

    bool failedAlready() const { return failed_; }
    bool atEnd() const { return rest_.empty(); }

private:
    std::optional<std::string_view> failed() {
        failed_ = true;
        return std::nullopt;
    }

    std::string_view rest_;
    bool failed_ = false;
};

}  // namespace

bool isXmlDeclaration(std::string_view text) {
    DeclarationReader reader(text);
    if (!reader.literal("<?xml")) return false;
    const std::optional<std::string_view> version = reader.pseudoAttribute("version");
    if (!version || !isVersionNumber(*version)) return false;
    const std::optional<std::string_view> encoding = reader.pseudoAttribute("encoding");
    if (reader.failedAlready() || (encoding && !isEncodingName(*encoding))) return false;
    const std::optional<std::string_view> standalone = reader.pseudoAttribute("standalone");
    if (reader.failedAlready() || (standalone && *standalone != "yes" && *standalone != "no")) return false;
    reader.spaces();
    return reader.literal("?>") && reader.atEnd();
}
