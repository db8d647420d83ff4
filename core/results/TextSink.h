// Where an export's text goes, piece by piece and in order: a file being written, standard output.
// The writers never hold a whole export, so what they cost does not grow with what they write.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TextSink {
public:
    // Small pieces are gathered up to this size before they are handed on; a larger piece goes on
    // by itself, without a copy.
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    // `deliver` receives the text in order; what it throws reaches the writer's caller.
    explicit TextSink(std::function<void(std::string_view)> deliver, std::size_t chunkBytes = kChunkBytes);
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void append(std::string_view text);
    void push_back(char c) {
        if (chunk_.size() < chunkBytes_) chunk_.push_back(c);
        else append(std::string_view(&c, 1));
    }
    // Hands on what is gathered; whoever made the sink calls it when the writer is done.
    void flush();

private:
    std::function<void(std::string_view)> deliver_;
    std::size_t chunkBytes_;
    std::string chunk_;
};
