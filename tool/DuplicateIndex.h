// Rows by duplicate key, for the duplicate test of a journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/platform/Prefetch.h"

// The last row of every duplicate key. It keeps part of a hash and a row per key instead of the
// key texts, which for 200,000 rows would cost more than the table itself; equal hashes are
// confirmed by comparing the keys, the stored row's rebuilt, so a collision is never a duplicate.
template <typename Hash = std::hash<std::string_view>>
class DuplicateIndex {
public:
    // Filled to at most two thirds: probes stay short, and millions of keys take no more slots than needed.
    explicit DuplicateIndex(std::size_t expectedKeys) {
        std::size_t capacity = 16;
        while (capacity < expectedKeys + expectedKeys / 2) capacity *= 2;
        slots_.assign(capacity, Slot{0, kEmpty});
        mask_ = capacity - 1;
    }

    static std::uint64_t hashOf(std::string_view key) { return Hash()(key); }

    // Asks for the slot of a key to come, so that its read is under way before it is needed.
    void prefetch(std::uint64_t keyHash) const { prefetchForRead(&slots_[keyHash & mask_]); }

    // Records `row` under its key's hash and returns the row stored before it for an equal key;
    // `sameKey(storedRow, row)` compares the keys themselves.
    template <typename SameKey>
    std::optional<std::uint32_t> replace(std::uint64_t keyHash, std::uint32_t row, SameKey sameKey) {
        const auto hash = static_cast<std::uint32_t>(keyHash >> 32);
        for (std::size_t i = keyHash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.row == kEmpty) {
                slot = Slot{hash, row};
                return std::nullopt;
            }
            if (slot.hash == hash && sameKey(slot.row, row)) {
                const std::uint32_t previous = slot.row;
                slot.row = row;
                return previous;
            }
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    struct Slot {
        std::uint32_t hash;  // the bits the slot position does not use
        std::uint32_t row;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};
