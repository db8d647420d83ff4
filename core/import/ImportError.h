// The failure of any import step: one finished English sentence the user can act on.
#pragma once

#include <stdexcept>
#include <string>

class ImportError : public std::runtime_error {
public:
    explicit ImportError(const std::string& message) : std::runtime_error(message) {}
    // A refusal of a sound file for its size or its rows only: reading the whole population lifts it.
    static ImportError pastWrittenLimits(const std::string& message) {
        ImportError error(message);
        error.pastWrittenLimits_ = true;
        return error;
    }
    std::string message() const { return what(); }
    bool isPastWrittenLimits() const { return pastWrittenLimits_; }

private:
    bool pastWrittenLimits_ = false;
};
