// The failure an analysis raises for a missing prerequisite: one ready-to-show English sentence.
#pragma once

#include <stdexcept>
#include <string>

class AnalysisError : public std::runtime_error {
public:
    explicit AnalysisError(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};
