#include "cli/TemporaryName.h"

namespace {

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool isTemporaryNameOf(std::string_view candidate, std::string_view fileName) {
    if (candidate.size() != 1 + fileName.size() + 1 + kTemporarySuffixLength) return false;
    if (candidate[0] != '.' || candidate.substr(1, fileName.size()) != fileName) return false;
    if (candidate[1 + fileName.size()] != '.') return false;
    for (const char c : candidate.substr(candidate.size() - kTemporarySuffixLength))
        if (!isLetterOrDigit(c)) return false;
    return true;
}
