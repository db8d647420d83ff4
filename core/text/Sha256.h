// SHA-256 (FIPS 180-4) of a whole file's bytes, for the audit trail of a run: the digest lets an
// auditor show later that the file filed is the file tested. Files reach a gigabyte, so the x86
// SHA instructions are used where the processor has them; the portable rounds are the fallback.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<std::uint8_t, 32>;

// `portable` always takes the plain rounds; `fastest` the SHA instructions where present.
enum class Sha256Path { fastest, portable };

Sha256Digest sha256(std::string_view bytes, Sha256Path path = Sha256Path::fastest);

// The same digest of bytes that come in pieces: a file let go of as it is decoded.
class Sha256Stream {
public:
    using State = std::array<std::uint32_t, 8>;
    using Compress = void (*)(State&, const unsigned char* blocks, std::size_t blockCount);
    static constexpr std::size_t kBlockBytes = 64;

    explicit Sha256Stream(Sha256Path path = Sha256Path::fastest);
    void update(std::string_view bytes);
    // Ends the message; the stream is not used afterwards.
    Sha256Digest finish();

private:
    Compress compress_;  // the rounds chosen for `path`
    State state_;
    std::array<unsigned char, kBlockBytes> block_{};  // a block begun and not yet full
    std::size_t pending_ = 0;
    std::uint64_t length_ = 0;
};

// Lower-case hexadecimal, 64 digits.
std::string hexOf(const Sha256Digest& digest);
std::string sha256Hex(std::string_view bytes, Sha256Path path = Sha256Path::fastest);
// True where `fastest` takes the SHA instructions.
bool hasSha256Instructions();
