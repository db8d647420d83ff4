// Text from a file on its way to a terminal. Control characters must not reach it as they are, or
// a cell could clear the screen, set the window title or turn the rest of a line around; bytes that
// are not UTF-8 must not reach it either (a lone 0x9B introduces a control sequence on some).
#pragma once

#include <string>
#include <string_view>

#include "core/results/TextSink.h"

// Whether the character reorders the text around it: the bidirectional marks, embeddings,
// overrides and isolates (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069).
bool isBidiControl(char32_t code);
// U+0080 to U+009F.
bool isC1Control(char32_t code);
// The character of a well-formed UTF-8 sequence of `length` bytes at the start of `text`.
char32_t codeOfSequence(std::string_view text, std::size_t length);

// `text` with each C0 control character, DEL and each byte of a part that is not UTF-8 written as
// "\xNN", and each C1 or bidirectional control as "\uNNNN"; everything else, backslashes too,
// unchanged. The result is valid UTF-8.
std::string terminalSafe(std::string_view text);
void appendTerminalSafe(TextSink& out, std::string_view text);
