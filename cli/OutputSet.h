// The files of one run, written as a set: either all of them replace the folder's previous files
// of those names, or none does and the folder stays as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/results/TextSink.h"

// Each add() streams a file into a temporary file beside its final name; commit() then moves them
// into place one by one, each replaced file first moved to a temporary name of its own. When a
// move fails, the files already moved in are taken out and the replaced ones put back. Until
// commit() nothing the user sees changes, and the destructor removes the temporary files of a set
// that was not committed.
//
// Runs writing one folder at once take turns: the folder is locked while a run removes what
// killed runs left, while it creates its temporary files and while it commits, so that sets never
// mix and a live run's temporary file is never taken for a killed run's. Failures throw
// std::runtime_error with a sentence naming the file.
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
        std::string fileName;
        std::filesystem::path finalPath;
        std::filesystem::path temporaryPath;  // empty once the file is in place
        int fd;                               // open until the set is committed or dropped
        std::filesystem::path previousPath;   // where the replaced file waits during commit(); empty for none
    };

    // Undoes the moves of a commit that failed half-way.
    void putPreviousBack();
    void discard();

    std::filesystem::path dir_;
    std::vector<Pending> pending_;
};
