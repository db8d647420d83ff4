// Splits delimited text into records, one forward pass, one record per call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/TableAssembly.h"

inline constexpr std::size_t kMaxCsvRecords = 200000;  // data rows; the header comes on top
// Fields a record keeps: one more than the widest table, so that a header too wide still reaches
// the table assembly as too wide. Later fields are read only for whether they are blank: a data
// row's cells past the header are dropped anyway, and no record costs memory for every delimiter.
inline constexpr std::size_t kMaxCsvFieldsKept = kMaxTableColumns + 1;

// A double quote toggles quoting wherever it stands in a field, and a quote that is never closed
// swallows the rest of the text: both are deliberate, exports in the wild rely on them and no
// record is ever lost by them.
class CsvRecordParser {
public:
    // `maxRecords` data rows at most (the header comes on top); SIZE_MAX for no limit.
    CsvRecordParser(std::string_view text, char delimiter, std::size_t maxRecords = kMaxCsvRecords)
        : text_(text), delimiter_(delimiter), maxRecords_(maxRecords) {}

    // The untrimmed fields of the next non-blank record (at most kMaxCsvFieldsKept of them), or
    // nullptr after the last one. A field
    // without quotes is a view into the text; a quoted one lives in the parser. The list and its
    // fields are valid until the next call. Fails with the row-limit ImportError.
    const std::vector<std::string_view>* next();
    // Bytes of the text read so far.
    std::size_t position() const { return pos_; }

private:
    // A field is a span of the text until its first quote; from then on it is rebuilt in buffer_.
    struct Field {
        bool rebuilt;
        std::size_t offset;
        std::size_t length;
    };

    // Reads one record, blank or not, into fields_; false once the text is used up.
    bool readRecord();
    std::size_t nextSpecial(std::size_t pos) const;
    void rebuild();
    void extend(std::size_t from, std::size_t to);
    void finishField(std::size_t nextOffset, bool endsRecord);
    // Makes views_ from fields_; says whether any of them is filled.
    bool makeViews();

    std::string_view text_;
    char delimiter_;
    std::size_t maxRecords_;
    std::size_t pos_ = 0;
    bool textDone_ = false;
    std::size_t recordCount_ = 0;
    bool droppedFilled_ = false;  // a field past the kept ones is not blank
    Field current_{false, 0, 0};
    std::string buffer_;  // rebuilt fields of the current record, back to back
    std::vector<Field> fields_;
    std::vector<std::string_view> views_;
};
