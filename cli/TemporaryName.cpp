#include "cli/TemporaryName.h"

#include <random>

namespace {

constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string temporaryNameOf(std::string_view fileName) {
    static thread_local std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> character(0, kNameCharacters.size() - 1);
    std::string name;
    name.reserve(1 + fileName.size() + 1 + kTemporarySuffixLength);
    name.push_back('.');
    name.append(fileName);
    name.push_back('.');
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) name += kNameCharacters[character(pick)];
    return name;
}

bool isTemporaryNameOf(std::string_view candidate, std::string_view fileName) {
    if (candidate.size() != 1 + fileName.size() + 1 + kTemporarySuffixLength) return false;
    if (candidate[0] != '.' || candidate.substr(1, fileName.size()) != fileName) return false;
    if (candidate[1 + fileName.size()] != '.') return false;
    for (const char c : candidate.substr(candidate.size() - kTemporarySuffixLength))
        if (!isLetterOrDigit(c)) return false;
    return true;
}
