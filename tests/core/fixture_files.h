// Golden fixtures: one folder per case under a command's folder, holding the
// input bytes `in`, the expected bytes `out` and a `command` text of
// "key value..." lines ("#" starts a comment).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rabesko::test {

// Reads in binary, so CR LF and Shift_JIS bytes reach the test unchanged; a missing file throws
// instead of giving an empty text.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One fixture folder: its name, its input and expected bytes, and each command key mapped to the
// words that follow it.
struct FixtureCase
{
    std::string name;
    std::string in;
    std::string out;
    std::map<std::string, std::vector<std::string>> command;

    // at() throws std::out_of_range for an unknown key or a missing index.
    const std::string& Word(const std::string& key, std::size_t i = 0) const
    {
        return command.at(key).at(i);
    }
    std::size_t Number(const std::string& key, std::size_t i = 0) const
    {
        // std::stoul throws std::invalid_argument when the word is not a number.
        return std::stoul(Word(key, i));
    }
};

// Lets parameterised tests name each case by its folder.
inline void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.name;
}

inline std::vector<FixtureCase> LoadFixtures(const std::string& command)
{
    std::vector<FixtureCase> cases;
    const std::filesystem::path root = std::filesystem::path(RABESKO_FIXTURES) / command;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (!entry.is_directory())
            continue;
        FixtureCase c;
        c.name = entry.path().filename().string();
        c.in = ReadBytes(entry.path() / "in");
        c.out = ReadBytes(entry.path() / "out");
        std::istringstream lines(ReadBytes(entry.path() / "command"));
        // A line is skipped only when its very first character is '#'; a later '#' is kept as a
        // word.
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream words(line);
            std::string key;
            words >> key;
            // A key repeated on later lines appends its words to the same list.
            for (std::string w; words >> w;)
                c.command[key].push_back(w);
        }
        cases.push_back(std::move(c));
    }
    // directory_iterator gives no fixed order, so the cases are sorted by name to keep runs
    // stable.
    std::sort(cases.begin(), cases.end(),
              [](const FixtureCase& a, const FixtureCase& b) { return a.name < b.name; });
    return cases;
}

} // namespace rabesko::test
