#include "TestFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::filesystem::path corpusPath(const std::string& relative) {
    return std::filesystem::path(LEDGERLINT_CORPUS_DIR) / relative;
}

std::filesystem::path testDataPath(const std::string& relative) {
    return std::filesystem::path(LEDGERLINT_TEST_DATA_DIR) / relative;
}
