// A failure of ledgerlint-cli that is not the system's own sentence: the file could not be opened, an
// output not written. Exit status 1.
#pragma once

#include <stdexcept>

class CliFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
