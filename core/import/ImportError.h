// The failure of any import step: one finished English sentence the user can act on.
#pragma once

#include <stdexcept>
#include <string>

class ImportError : public std::runtime_error {
public:
    explicit ImportError(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};
