// The character classes of names as XML 1.0 lists them, by code point.
#include "core/import/XmlNames.h"

#include <cstdint>

namespace {

// Both ends are inclusive.
struct Range {
    char32_t first;
    char32_t last;
};

// The gaps matter: 0xD7 and 0xF7 are the multiplication and division signs, and 0xD800 to 0xDFFF
// are surrogates.
constexpr Range kNameStartRanges[] = {
    {'A', 'Z'},         {'a', 'z'},         {'_', '_'},         {':', ':'},         {0xC0, 0xD6},
    {0xD8, 0xF6},       {0xF8, 0x2FF},      {0x370, 0x37D},     {0x37F, 0x1FFF},    {0x200C, 0x200D},
    {0x2070, 0x218F},   {0x2C00, 0x2FEF},   {0x3001, 0xD7FF},   {0xF900, 0xFDCF},   {0xFDF0, 0xFFFD},
    {0x10000, 0xEFFFF},
};
// Allowed only after the first character, so "a1" is a name and "1a" is not.
constexpr Range kFurtherNameRanges[] = {
    {'-', '-'}, {'.', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

template <std::size_t n>
bool inRanges(char32_t c, const Range (&ranges)[n]) {
    for (const Range& range : ranges)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

bool isNameStartCharacter(char32_t c) { return inRanges(c, kNameStartRanges); }
bool isNameCharacter(char32_t c) { return isNameStartCharacter(c) || inRanges(c, kFurtherNameRanges); }

// The character at `i`, moving `i` past it; U+FFFFFFFF (in no class) for malformed UTF-8.
char32_t nextCharacter(std::string_view text, std::size_t& i) {
    // Lies above the last range, so both class tests reject it.
    constexpr char32_t kMalformed = 0xFFFFFFFF;
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // A stray continuation byte (0x80 to 0xBF) gets 0 here and is rejected below.
    const std::size_t continuations = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (continuations == 0 || lead >= 0xF8 || text.size() - i < continuations) return kMalformed;
    // The mask keeps the lead byte's payload bits. For C3 A9 it is 0x1F, leaving 3; the loop then
    // makes 3 << 6 | 0x29 = 0xE9, a name start character.
    char32_t c = lead & (0x3F >> continuations);
    for (std::size_t k = 0; k < continuations; ++k) {
        const auto next = static_cast<unsigned char>(text[i++]);
        if ((next & 0xC0) != 0x80) return kMalformed;
        c = (c << 6) | (next & 0x3F);
    }
    return c;
}

}  // namespace

bool isXmlName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t i = 0;
    // Reads text[0] unchecked, which the empty test above makes valid.
    if (!isNameStartCharacter(nextCharacter(name, i))) return false;
    while (i < name.size())
        if (!isNameCharacter(nextCharacter(name, i))) return false;
    return true;
}
