// Where each text laid end to end in one arena ends, in 4 bytes apiece. A run that flags tens of
// millions of lines fills an arena past 4 GiB, so the ends' higher bits are kept beside, once for
// each time they step up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <unsigned LowBits = 32>
class TextEnds {
    static_assert(LowBits <= 32, "the low bits are kept in 32");

public:
    void reserve(std::size_t count) { low_.reserve(count); }
    std::size_t size() const { return low_.size(); }
    // Ends never decrease.
    void push_back(std::size_t end) {
        while ((end >> LowBits) > steps_.size()) steps_.push_back(low_.size());
        low_.push_back(static_cast<std::uint32_t>(end & kLowMask));
    }
    std::size_t operator[](std::size_t index) const {
        const auto high =
            static_cast<std::size_t>(std::upper_bound(steps_.begin(), steps_.end(), index) - steps_.begin());
        return (high << LowBits) | low_[index];
    }

private:
    static constexpr std::size_t kLowMask = (std::size_t{1} << LowBits) - 1;
    std::vector<std::uint32_t> low_;
    std::vector<std::size_t> steps_;  // for each step of the higher bits: the first end past it
};
