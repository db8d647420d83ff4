// A small C++ scanner: it knows comments, string and character literals (raw strings too) and
// identifiers, which is all it takes to find translate("...") calls and read their literals.
#include "support/TranslatedTexts.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class Scanner {
public:
    Scanner(std::string_view source, const std::string& fileName, TranslatedTexts& into)
        : source_(source), fileName_(fileName), into_(into) {}

    void scan() {
        while (pos_ < source_.size()) {
            const char c = source_[pos_];
            if (source_.substr(pos_, 2) == "//" || source_.substr(pos_, 2) == "/*") {
                skipSpaceAndComments();
            } else if (c == '"') {
                std::string ignored;
                readLiteral(ignored);
            } else if (c == '\'') {
                skipCharacterLiteral();
            } else if (isIdentifierChar(c)) {
                readToken();
            } else {
                ++pos_;
            }
        }
    }

private:
    // An identifier or a number; a number keeps its digit separators (1'000). A raw-string
    // prefix reads the raw literal that follows.
    void readToken() {
        const std::size_t begin = pos_;
        const bool isNumber = source_[pos_] >= '0' && source_[pos_] <= '9';
        while (pos_ < source_.size() &&
               (isIdentifierChar(source_[pos_]) ||
                (isNumber && source_[pos_] == '\'' && pos_ + 1 < source_.size() && isIdentifierChar(source_[pos_ + 1])))) {
            ++pos_;
        }
        const std::string_view token = source_.substr(begin, pos_ - begin);
        const bool opensRawString = pos_ < source_.size() && source_[pos_] == '"' &&
                                    (token == "R" || token == "u8R" || token == "uR" || token == "UR" || token == "LR");
        if (opensRawString) {
            --pos_;
            std::string ignored;
            readLiteral(ignored);
        } else if (token == "translate" && !precededByMemberAccess(begin)) {
            readCall(begin);
        }
    }

    void skipCharacterLiteral() {
        for (++pos_; pos_ < source_.size() && source_[pos_] != '\''; ++pos_) {
            if (source_[pos_] == '\\') ++pos_;
        }
        ++pos_;
    }

    // ".", "->" or "::" right before the identifier (white space between is allowed).
    bool precededByMemberAccess(std::size_t begin) const {
        std::size_t at = begin;
        while (at > 0 && (source_[at - 1] == ' ' || source_[at - 1] == '\t' || source_[at - 1] == '\n')) --at;
        if (at == 0) return false;
        if (source_[at - 1] == '.') return true;
        return at >= 2 && (source_.substr(at - 2, 2) == "->" || source_.substr(at - 2, 2) == "::");
    }

    void skipSpaceAndComments() {
        while (pos_ < source_.size()) {
            const char c = source_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (source_.substr(pos_, 2) == "//") {
                pos_ = std::min(source_.find('\n', pos_), source_.size());
            } else if (source_.substr(pos_, 2) == "/*") {
                const std::size_t end = source_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? source_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // Length of a literal prefix (u8, u, U, L) directly followed by a quote, or of none.
    std::optional<std::size_t> stringLiteralStart(std::size_t at) const {
        for (const std::string_view prefix : {"u8", "u", "U", "L", ""}) {
            if (source_.substr(at, prefix.size()) == prefix && at + prefix.size() < source_.size() &&
                (source_[at + prefix.size()] == '"' ||
                 source_.substr(at + prefix.size(), 2) == "R\"")) {
                return prefix.size();
            }
        }
        return std::nullopt;
    }

    // Reads the literal at pos_ (after its prefix) and appends its decoded text; false on an
    // escape this scanner does not decode.
    bool readLiteral(std::string& text) {
        if (source_[pos_] == 'R') {
            const std::size_t open = source_.find('(', pos_);
            std::string closing(1, ')');
            closing.append(source_.substr(pos_ + 2, open - pos_ - 2)).push_back('"');
            const std::size_t end = source_.find(closing, open);
            text.append(source_.substr(open + 1, end - open - 1));
            pos_ = end + closing.size();
            return true;
        }
        bool decoded = true;
        for (++pos_; pos_ < source_.size() && source_[pos_] != '"'; ++pos_) {
            if (source_[pos_] != '\\') {
                text.push_back(source_[pos_]);
                continue;
            }
            switch (source_[++pos_]) {
            case 'n': text.push_back('\n'); break;
            case 't': text.push_back('\t'); break;
            case '"': text.push_back('"'); break;
            case '\'': text.push_back('\''); break;
            case '\\': text.push_back('\\'); break;
            default: decoded = false;
            }
        }
        ++pos_;
        return decoded;
    }

    void readCall(std::size_t nameAt) {
        skipSpaceAndComments();
        if (pos_ >= source_.size() || source_[pos_] != '(') return;
        ++pos_;
        skipSpaceAndComments();
        std::string text;
        bool isLiteral = false;
        bool decoded = true;
        while (const auto prefix = stringLiteralStart(pos_)) {
            pos_ += *prefix;
            decoded = readLiteral(text) && decoded;
            isLiteral = true;
            skipSpaceAndComments();
        }
        if (!isLiteral) return;
        const bool endsArgument = pos_ < source_.size() && (source_[pos_] == ',' || source_[pos_] == ')');
        if (endsArgument && decoded) {
            into_.texts.insert(text);
        } else {
            into_.problems.push_back(fileName_ + ":" + std::to_string(lineOf(nameAt)) + ": translate(\"" +
                                     text + "...\") is not one plain literal");
        }
    }

    int lineOf(std::size_t at) const {
        return 1 + static_cast<int>(std::count(source_.begin(), source_.begin() + at, '\n'));
    }

    std::string_view source_;
    const std::string& fileName_;
    TranslatedTexts& into_;
    std::size_t pos_ = 0;
};

}  // namespace

void collectTranslatedTexts(std::string_view source, const std::string& fileName, TranslatedTexts& into) {
    Scanner(source, fileName, into).scan();
}

TranslatedTexts collectTranslatedTexts(const std::filesystem::path& root,
                                       const std::vector<std::string>& folders) {
    TranslatedTexts texts;
    for (const auto& folder : folders) {
        if (!std::filesystem::exists(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << file.rdbuf();
            collectTranslatedTexts(content.str(), std::filesystem::relative(entry.path(), root).string(), texts);
        }
    }
    return texts;
}
