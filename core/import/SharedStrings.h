// The workbook's shared-string table: the texts that string cells refer to by position.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/SharedBytes.h"

// Texts indexed from 0, kept back to back in one buffer that a table may keep instead of copying
// the texts it takes from it.
class SharedStrings {
public:
    // Room for texts of `bytes` in all, as the part they come from bounds them but for repeats.
    void reserve(std::size_t bytes);
    void add(std::string_view text);
    // Ends the adding; only then can texts be read.
    void seal() { text_ = SharedBytes(std::move(pending_)); }
    const SharedBytes& text() const { return text_; }
    std::size_t size() const { return ends_.size(); }
    // The text at `index`, or "" when the index is negative or not below size().
    std::string_view at(long long index) const;
    // Whether at(index) is blank, known without scanning the text again: one long blank text
    // may be referred to by every cell of a sheet.
    bool isBlankAt(long long index) const;

private:
    bool contains(long long index) const {
        return index >= 0 && static_cast<unsigned long long>(index) < ends_.size();
    }
    std::string pending_;
    SharedBytes text_;
    std::vector<std::uint32_t> ends_;  // end offset of each text in text_
    std::vector<bool> isBlank_;
};

// Every "si" element of the shared-strings part gives one text: the texts of the "t" elements below
// it joined, so rich-text runs and phonetic runs count. An absent part gives an empty table.
// Fails with ImportError.
SharedStrings readSharedStrings(std::optional<std::string> part);

// The same for the whole population, of a part that arrives in runs and is never held whole (see
// StreamedPartReader): a workbook of a million rows may hold more distinct texts than a part held
// whole may expand to. Their text is bounded as a table's own text is.
class SharedStringsStream {
public:
    SharedStringsStream();
    SharedStringsStream(const SharedStringsStream&) = delete;
    SharedStringsStream& operator=(const SharedStringsStream&) = delete;
    ~SharedStringsStream();
    // The next run of the part's bytes.
    void add(std::string_view bytes);
    // The part has ended. Fails with ImportError.
    SharedStrings finish();

private:
    struct Reading;
    std::unique_ptr<Reading> reading_;
};
