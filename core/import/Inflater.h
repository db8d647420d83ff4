// Raw DEFLATE (RFC 1951) decoder for archive entries: no zlib or gzip wrapper, no checksum.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class LimitedByteSink;

// An unusable code table: "Invalid Huffman code length", "Incomplete Huffman table" or
// "Oversubscribed Huffman table". Never shown to the user; the archive reader maps it.
class DeflateFormatError : public std::runtime_error {
public:
    explicit DeflateFormatError(const std::string& what) : std::runtime_error(what) {}
};

class Inflater {
public:
    // Expands `compressed` into `sink`. Damage that cannot be decoded further stops quietly with
    // the output so far; raises DeflateFormatError or ExpansionLimitExceeded.
    void decode(std::string_view compressed, LimitedByteSink& sink);
};
