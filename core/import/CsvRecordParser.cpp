/*
 * Walks the text once and hands out one non-blank record per call to next(). readRecord() finds
 * field ends and stores each field as an offset and a length, either into the text or, once a
 * quote has been met, into buffer_. makeViews() turns those spans into string views after the
 * whole record is read, and next() skips records without a filled field. The buffer and both lists
 * are reused, so each call to next() overwrites the previous record.
 */
#include "core/import/CsvRecordParser.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/import/ImportError.h"
#include "core/text/Whitespace.h"

namespace {

const char* const kTooManyRows = "The file has more than 200000 rows.";

}  // namespace

const std::vector<std::string_view>* CsvRecordParser::next() {
    while (readRecord()) {
        if (!makeViews()) continue;
        // Tested before counting, so the header is free: with a maximum of 2, three records pass
        // and the fourth non-blank one throws. Blank records never count.
        if (recordCount_ > maxRecords_) throw ImportError::pastWrittenLimits(kTooManyRows);
        ++recordCount_;
        return &views_;
    }
    return nullptr;
}

bool CsvRecordParser::readRecord() {
    if (textDone_) return false;
    buffer_.clear();
    fields_.clear();
    droppedFilled_ = false;
    current_ = Field{false, pos_, 0};
    const std::size_t n = text_.size();
    bool inQuotes = false;
    while (true) {
        if (!inQuotes) {
            // Ordinary characters, carriage returns included, are taken in one run.
            const std::size_t stop = nextSpecial(pos_);
            extend(pos_, stop);
            pos_ = stop;
            // A text that ends in a line feed gives one last record with a single empty field,
            // which next() skips as blank.
            if (pos_ == n) break;
            const char c = text_[pos_++];
            if (c == '"') {
                rebuild();
                inQuotes = true;
            } else if (c == '\n') {
                finishField(pos_, true);
                return true;
            } else {
                finishField(pos_, false);  // the delimiter
            }
        } else {
            const std::size_t quote = text_.find('"', pos_);
            const std::size_t stop = quote == std::string_view::npos ? n : quote;
            extend(pos_, stop);
            pos_ = stop;
            if (pos_ == n) break;
            // Inside quotes a doubled quote stands for one: a"b""c" becomes ab"c. The bound check
            // makes a quote at the very end of the text a closing one.
            if (pos_ + 1 < n && text_[pos_ + 1] == '"') {
                buffer_.push_back('"');
                ++current_.length;
                pos_ += 2;
            } else {
                inQuotes = false;
                ++pos_;
            }
        }
    }
    // The end of the text ends the last record, whether or not a line feed came before it.
    finishField(n, true);
    textDone_ = true;
    return true;
}

// Index of the first delimiter, quote or line feed at or after `pos`; sixteen bytes a step where
// the processor compares them at once.
std::size_t CsvRecordParser::nextSpecial(std::size_t pos) const {
    const char* p = text_.data();
    const std::size_t n = text_.size();
#if defined(__SSE2__)
    constexpr std::size_t kStep = sizeof(__m128i);
    const __m128i delimiter = _mm_set1_epi8(delimiter_);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; pos + kStep <= n; pos += kStep) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, delimiter), _mm_cmpeq_epi8(bytes, quote)),
                                          _mm_cmpeq_epi8(bytes, lineFeed));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        // Bit i of the mask stands for byte i, so the lowest set bit is the earliest hit: for
        // "ab,c" the mask has bit 2 and the result is pos + 2.
        if (mask != 0) return pos + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    // Takes the last bytes, too few for a full step, or the whole text without SSE2.
    while (pos < n) {
        const char c = p[pos];
        if (c == delimiter_ || c == '"' || c == '\n') return pos;
        ++pos;
    }
    return n;
}

void CsvRecordParser::rebuild() {
    if (current_.rebuilt) return;
    const std::size_t start = buffer_.size();
    buffer_.append(text_.data() + current_.offset, current_.length);
    // From here the offset counts from the start of buffer_, no longer from the text.
    current_ = Field{true, start, current_.length};
}

void CsvRecordParser::extend(std::size_t from, std::size_t to) {
    if (current_.rebuilt) {
        buffer_.append(text_.data() + from, to - from);
        current_.length += to - from;
    } else {
        current_.length = to - current_.offset;
    }
}

void CsvRecordParser::finishField(std::size_t nextOffset, bool endsRecord) {
    const char* data = (current_.rebuilt ? buffer_.data() : text_.data()) + current_.offset;
    // Only the record's final carriage return goes: it belongs to a CR LF line end.
    if (endsRecord && current_.length > 0 && data[current_.length - 1] == '\r') --current_.length;
    if (fields_.size() < kMaxCsvFieldsKept) {
        fields_.push_back(current_);
    } else {
        droppedFilled_ = droppedFilled_ || !isBlank(std::string_view(data, current_.length));
        // Gives back the dropped field's bytes, which are the last in buffer_, so surplus quoted
        // fields do not pile up.
        if (current_.rebuilt) buffer_.resize(current_.offset);
    }
    current_ = Field{false, nextOffset, 0};
}

bool CsvRecordParser::makeViews() {
    views_.clear();
    bool anyFilled = droppedFilled_;
    for (const Field& field : fields_) {
        // Views are made only now because buffer_ may move while it grows; offsets survive that.
        views_.emplace_back((field.rebuilt ? buffer_.data() : text_.data()) + field.offset, field.length);
        anyFilled = anyFilled || !isBlank(views_.back());
    }
    return anyFilled;
}
