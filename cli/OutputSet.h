// The files of one run, written as a set: a failure leaves the folder's previous set as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/results/TextSink.h"

// Each add() streams a file into a temporary file beside its final name; commit() then renames them all into
// place. Until commit() nothing the user sees changes, and the destructor removes the temporary
// files of a set that was not committed. Temporary files of these names that a killed run left
// behind are removed when a file of that name is added; one that a live run still holds stays.
// Failures throw std::runtime_error with a sentence naming the file.
class OutputSet {
public:
    explicit OutputSet(std::filesystem::path dir);
    ~OutputSet();
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    void add(const std::string& fileName, const std::function<void(TextSink&)>& write);
    void commit();

private:
    struct Pending {
        std::filesystem::path finalPath;
        std::string temporaryPath;
        int fd;  // open, and locked, until the set is committed or dropped
    };

    void discard();

    std::filesystem::path dir_;
    std::vector<Pending> pending_;
};
