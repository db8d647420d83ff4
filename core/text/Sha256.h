// SHA-256 (FIPS 180-4) of a whole file's bytes, for the audit trail of a run: the digest lets an
// auditor show later that the file filed is the file tested. Files reach a gigabyte, so the x86
// SHA instructions are used where the processor has them; the portable rounds are the fallback.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<std::uint8_t, 32>;

// `portable` always takes the plain rounds; `fastest` the SHA instructions where present.
enum class Sha256Path { fastest, portable };

Sha256Digest sha256(std::string_view bytes, Sha256Path path = Sha256Path::fastest);
// Lower-case hexadecimal, 64 digits.
std::string sha256Hex(std::string_view bytes, Sha256Path path = Sha256Path::fastest);
// True where `fastest` takes the SHA instructions.
bool hasSha256Instructions();
