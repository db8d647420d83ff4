// Reading fixtures and corpus files in tests.
#pragma once

#include <filesystem>
#include <string>

std::string readFileBytes(const std::filesystem::path& path);
std::filesystem::path corpusPath(const std::string& relative);
std::filesystem::path testDataPath(const std::string& relative);
