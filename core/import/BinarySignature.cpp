#include "core/import/BinarySignature.h"

#include <algorithm>
#include <array>

#include "core/import/ImportError.h"

namespace {

using namespace std::string_view_literals;

const char* const kNotATable =
    "This file is not a table: it is a program, an image, a PDF or another binary file. Choose a .csv or .xlsx file.";

constexpr std::array kSignatures = {
    "\x7F" "ELF"sv,                          // Linux and Unix programs
    "\xFE\xED\xFA\xCE"sv, "\xFE\xED\xFA\xCF"sv,  // macOS programs, both byte orders and widths
    "\xCE\xFA\xED\xFE"sv, "\xCF\xFA\xED\xFE"sv,
    "\xCA\xFE\xBA\xBE"sv,                     // universal macOS programs and Java classes
    "\x89PNG\r\n\x1A\n"sv,
    "\xFF\xD8\xFF"sv,                         // JPEG
    "GIF87a"sv, "GIF89a"sv,
    "II*\0"sv, "MM\0*"sv,                     // TIFF
    "%PDF-"sv,
    "\xD0\xCF\x11\xE0"sv,                     // old binary Office files (.xls, .doc)
    "\x1F\x8B"sv,                             // gzip
    "7z\xBC\xAF\x27\x1C"sv,
    "Rar!\x1A\x07"sv,
    "\xFD" "7zXZ\0"sv,                        // xz
    "\x28\xB5\x2F\xFD"sv,                     // Zstandard
};

// Windows programs begin "MZ", as text may; their 64-byte header always holds a zero byte, which
// no text that begins "MZ" does.
constexpr std::string_view kWindowsProgram = "MZ";
constexpr std::size_t kWindowsHeaderBytes = 64;

bool isWindowsProgram(std::string_view content) {
    return content.starts_with(kWindowsProgram) &&
           content.substr(0, kWindowsHeaderBytes).find('\0') != std::string_view::npos;
}

}  // namespace

void refuseKnownBinaryFormats(std::string_view content) {
    const bool isBinary = isWindowsProgram(content) ||
                          std::any_of(kSignatures.begin(), kSignatures.end(),
                                      [&](std::string_view signature) { return content.starts_with(signature); });
    if (isBinary) throw ImportError(kNotATable);
}
