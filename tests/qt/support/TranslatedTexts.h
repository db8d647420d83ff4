// The English texts the program passes to translate(...) as string literals, collected from its
// C++ sources, so the language files can be checked against what the code really shows.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct TranslatedTexts {
    std::set<std::string> texts;
    // Calls whose text cannot be collected although it starts as a literal ("Row " + n), with
    // file and line: such a text has no fixed key.
    std::vector<std::string> problems;
};

// One source file's calls. Calls with a non-literal first argument (translate(metric.label))
// and member functions named translate are not the program's fixed texts and are skipped.
void collectTranslatedTexts(std::string_view source, const std::string& fileName, TranslatedTexts& into);

// Every .h and .cpp file below each folder of `root`.
TranslatedTexts collectTranslatedTexts(const std::filesystem::path& root,
                                       const std::vector<std::string>& folders);
