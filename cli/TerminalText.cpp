#include "cli/TerminalText.h"

#include <cstdio>

#include "core/text/Utf8Repair.h"

namespace {

constexpr unsigned char kDelete = 0x7F;

bool isPrintableAscii(unsigned char c) { return c >= 0x20 && c < kDelete; }

template <typename Out>
void appendEscape(Out& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out.append(escape);
}

template <typename Out>
void appendSafe(Out& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isPrintableAscii(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && isPrintableAscii(static_cast<unsigned char>(text[end]))) ++end;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (c < 0x80) {
            appendEscape(out, "\\x%02x", c);
            ++i;
            continue;
        }
        std::size_t illFormed = 0;
        const std::size_t length = utf8SequenceLength(text, i, illFormed);
        if (length == 0) {
            for (std::size_t k = 0; k < illFormed; ++k) appendEscape(out, "\\x%02x", static_cast<unsigned char>(text[i + k]));
            i += illFormed;
            continue;
        }
        const char32_t code = codeOfSequence(text.substr(i), length);
        if (isC1Control(code) || isBidiControl(code)) appendEscape(out, "\\u%04x", static_cast<unsigned>(code));
        else out.append(text.substr(i, length));
        i += length;
    }
}

}  // namespace

bool isBidiControl(char32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

bool isC1Control(char32_t code) { return code >= 0x80 && code <= 0x9F; }

char32_t codeOfSequence(std::string_view text, std::size_t length) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(text[0]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[k]) & 0x3Fu);
    return code;
}

std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendSafe(out, text);
    return out;
}

void appendTerminalSafe(TextSink& out, std::string_view text) { appendSafe(out, text); }
