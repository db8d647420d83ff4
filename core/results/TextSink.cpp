#include "core/results/TextSink.h"

#include <utility>

TextSink::TextSink(std::function<void(std::string_view)> deliver, std::size_t chunkBytes)
    : deliver_(std::move(deliver)), chunkBytes_(chunkBytes) {
    chunk_.reserve(chunkBytes_);
}

void TextSink::append(std::string_view text) {
    if (chunk_.size() + text.size() <= chunkBytes_) {
        chunk_.append(text);
        return;
    }
    flush();
    if (text.size() < chunkBytes_) chunk_.append(text);
    else deliver_(text);
}

void TextSink::flush() {
    if (chunk_.empty()) return;
    deliver_(chunk_);
    chunk_.clear();
}
