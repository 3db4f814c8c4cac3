// The show's state list against what the compiler laid out: every writable global of the show's
// object files is in it, so that the reset and the snapshots miss nothing.
#include "startup/ShowState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

const std::set<std::string> ShowFolders = {"startup",  "resources", "display", "effects",
                                           "geometry", "sound",     "scenes"};

std::vector<std::string> ShowObjects() {
    std::ifstream list(ORV_SHOW_OBJECTS);
    std::vector<std::string> objects;
    for (std::string path; std::getline(list, path);) {
        const size_t slash = path.rfind('/');
        const size_t before = path.rfind('/', slash - 1);
        if (slash == std::string::npos || before == std::string::npos) continue;
        if (ShowFolders.count(path.substr(before + 1, slash - before - 1))) objects.push_back(path);
    }
    return objects;
}

bool Writable(const std::string& section) {
    return section.starts_with(".bss") || section.starts_with(".tbss") ||
           section.starts_with(".tdata") ||
           (section.starts_with(".data") && !section.starts_with(".data.rel.ro"));
}

// Data objects of the namespace in writable sections, from objdump's symbol table lines:
// "<value> <flags> <section>\t<size> <name>".
std::vector<std::string> WritableGlobals(const std::string& object) {
    std::vector<std::string> names;
    FILE* pipe = popen(("objdump -t -C '" + object + "'").c_str(), "r");
    if (!pipe) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const size_t tab = text.find('\t');
        if (tab == std::string::npos || tab < 25 || text[23] != 'O') continue;
        const std::string section =
            text.substr(text.rfind(' ', tab) + 1, tab - text.rfind(' ', tab) - 1);
        const size_t nameAt = text.find(' ', tab);
        if (nameAt == std::string::npos) continue;
        const std::string name = text.substr(nameAt + 1);
        if (Writable(section) && name.starts_with("orv::")) names.push_back(name);
    }
    pclose(pipe);
    return names;
}

TEST(ShowState, ListsEveryWritableGlobalOfTheShow) {
    std::set<std::string> listed;
    for (const StateRegion& region : ShowStateRegions())
        EXPECT_TRUE(listed.insert(std::string("orv::") + region.name).second)
            << region.name << " is listed twice";
    // The list's own copy of the start, which the reset reads and never writes; a display
    // operation's scratch rows, filled and used up within the call; and the word copies of the
    // light maps, checked against the maps at every use.
    const std::set<std::string> unlisted = {
        "orv::(anonymous namespace)::InitialState", "orv::PlanarRows",
        "orv::(anonymous namespace)::TexelCopies", "orv::(anonymous namespace)::TexelCopyUses"};

    const std::vector<std::string> objects = ShowObjects();
    ASSERT_GT(objects.size(), 40u) << "the show's objects were not found";
    size_t seen = 0;
    for (const std::string& object : objects) {
        for (const std::string& name : WritableGlobals(object)) {
            ++seen;
            if (!unlisted.count(name)) {
                EXPECT_TRUE(listed.count(name)) << name << " (" << object << ") is not listed";
            }
        }
    }
    EXPECT_EQ(seen, listed.size() + unlisted.size()) << "a listed name that no show object defines";
}

} // namespace
} // namespace orv
