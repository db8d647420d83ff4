// The record parser is one forward pass. A double quote toggles quoting wherever it stands in a
// field, and a quote that is never closed swallows the rest of the text: both are deliberate,
// exports in the wild rely on them and no record is ever lost by them.
#include "core/import/CsvReader.h"

#include <algorithm>
#include <array>

#include "core/import/ImportError.h"
#include "core/import/TableAssembly.h"
#include "core/text/Utf8Repair.h"
#include "core/text/Whitespace.h"

namespace {

const char* const kTooManyRows = "The file has more than 200000 rows.";

constexpr std::size_t kDelimiterSampleLines = 8;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Pairs of surrogates become one character; a lone surrogate is kept as its own three bytes,
// so nothing of the file is dropped.
std::string utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, unit);
    }
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) appendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

// Index of the first delimiter, quote or line feed at or after `pos`.
std::size_t nextSpecial(std::string_view text, std::size_t pos, char delimiter) {
    const char* p = text.data();
    const std::size_t n = text.size();
    while (pos < n) {
        const char c = p[pos];
        if (c == delimiter || c == '"' || c == '\n') return pos;
        ++pos;
    }
    return n;
}

}  // namespace

SharedBytes decodeText(SharedBytes bytes) {
    const std::string_view all = bytes.view();
    if (all.size() >= 2 && all[0] == '\xFF' && all[1] == '\xFE') return utf16LeToUtf8(all.substr(2));
    const std::size_t start = all.size() >= 3 && all.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string_view rest = all.substr(start);
    if (!isValidUtf8(rest)) return latin1ToUtf8(rest);
    return bytes.from(start);
}

char detectDelimiter(std::string_view text) {
    std::size_t lines = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        if (text[end] == '\n' && ++lines == kDelimiterSampleLines) break;
        ++end;
    }
    const std::string_view sample = text.substr(0, end);
    std::array<std::size_t, 3> counts{};  // comma, semicolon, tab
    bool inQuotes = false;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const char c = sample[i];
        if (c == '"') {
            if (i + 1 < sample.size() && sample[i + 1] == '"') ++i;
            else inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (c == ',') ++counts[0];
            else if (c == ';') ++counts[1];
            else if (c == '\t') ++counts[2];
        }
    }
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    std::size_t best = 0;
    for (std::size_t k = 1; k < counts.size(); ++k)
        if (counts[k] > counts[best]) best = k;
    return kCandidates[best];
}

void forEachCsvRecord(std::string_view text, char delimiter,
                      const std::function<void(const std::vector<std::string_view>&)>& onRecord) {
    enum class State { unquoted, inQuotes };
    // A field is a span of `text` until its first quote; from then on it is rebuilt in `buffer`.
    struct Field {
        bool rebuilt;
        std::size_t offset;
        std::size_t length;
    };
    State state = State::unquoted;
    std::string buffer;  // rebuilt fields of the current record, back to back
    std::vector<Field> fields;
    std::vector<std::string_view> views;
    std::size_t recordCount = 0;
    Field current{false, 0, 0};

    const auto rebuild = [&] {
        if (current.rebuilt) return;
        const std::size_t start = buffer.size();
        buffer.append(text.data() + current.offset, current.length);
        current = Field{true, start, current.length};
    };
    const auto append = [&](std::size_t from, std::size_t to) {
        if (current.rebuilt) {
            buffer.append(text.data() + from, to - from);
            current.length += to - from;
        } else {
            current.length = to - current.offset;
        }
    };
    const auto finishField = [&](std::size_t nextOffset) {
        fields.push_back(current);
        current = Field{false, nextOffset, 0};
    };
    const auto endRecord = [&](std::size_t nextOffset) {
        finishField(nextOffset);
        Field& last = fields.back();
        const char* lastData = last.rebuilt ? buffer.data() + last.offset : text.data() + last.offset;
        if (last.length > 0 && lastData[last.length - 1] == '\r') --last.length;
        views.clear();
        bool anyFilled = false;
        for (const Field& field : fields) {
            views.emplace_back((field.rebuilt ? buffer.data() : text.data()) + field.offset, field.length);
            anyFilled = anyFilled || !isBlank(views.back());
        }
        if (anyFilled) {
            if (recordCount > kMaxCsvRecords) throw ImportError(kTooManyRows);
            ++recordCount;
            onRecord(views);
        }
        buffer.clear();
        fields.clear();
    };

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        switch (state) {
        case State::unquoted: {
            // Ordinary characters, carriage returns included, are taken in one run.
            const std::size_t stop = nextSpecial(text, i, delimiter);
            append(i, stop);
            i = stop;
            if (i == n) break;
            const char c = text[i++];
            if (c == '"') {
                rebuild();
                state = State::inQuotes;
            } else if (c == '\n') {
                endRecord(i);
            } else {
                finishField(i);  // the delimiter
            }
            break;
        }
        case State::inQuotes: {
            const auto quote = text.find('"', i);
            const std::size_t stop = quote == std::string_view::npos ? n : quote;
            append(i, stop);
            i = stop;
            if (i == n) break;
            if (i + 1 < n && text[i + 1] == '"') {
                buffer.push_back('"');
                ++current.length;
                i += 2;
            } else {
                state = State::unquoted;
                ++i;
            }
            break;
        }
        }
    }
    endRecord(n);
}

std::vector<std::vector<std::string>> parseCsvRecords(std::string_view text, char delimiter) {
    std::vector<std::vector<std::string>> records;
    forEachCsvRecord(text, delimiter, [&](const std::vector<std::string_view>& fields) {
        records.emplace_back(fields.begin(), fields.end());
    });
    return records;
}

SourceTable readCsvTable(SharedBytes bytes, std::string fileName) {
    SharedBytes decoded = decodeText(std::move(bytes));
    const std::string_view text = decoded.view();
    TableAssembler assembler;
    // Records never outnumber the lines of the text.
    assembler.reserveRecords(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    assembler.adoptSource(std::move(decoded));
    forEachCsvRecord(text, detectDelimiter(text),
                     [&](const std::vector<std::string_view>& fields) { assembler.addRecord(fields); });
    return assembler.finish(std::move(fileName), std::nullopt);
}
