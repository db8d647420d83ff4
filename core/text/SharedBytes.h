// Bytes that readers and tables share without copying: a string moved in, or memory the caller
// owns through a keeper (a mapped file). Immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class SharedBytes {
public:
    SharedBytes() = default;
    // Takes the string over; implicit so that a std::string can be passed where bytes are read.
    SharedBytes(std::string bytes);  // NOLINT(google-explicit-constructor)
    SharedBytes(const char* bytes) : SharedBytes(std::string(bytes)) {}  // NOLINT
    SharedBytes(std::shared_ptr<const void> keeper, std::string_view bytes)
        : keeper_(std::move(keeper)), bytes_(bytes) {}

    std::string_view view() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    // Whether no other SharedBytes keeps these bytes: their holder may then let go of parts it
    // has used.
    bool isOnlyShare() const { return keeper_.use_count() == 1; }
    // The bytes from `offset` on, kept alive by the same keeper.
    SharedBytes from(std::size_t offset) const { return SharedBytes(keeper_, bytes_.substr(offset)); }

private:
    std::shared_ptr<const void> keeper_;
    std::string_view bytes_;
};
