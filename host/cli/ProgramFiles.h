// Where the program's own files are: beside the program, as in a build folder, and then in the
// installed tree around it (bin/orv, lib/orv/, share/orv/), found relative to the program so that
// a tree moved as a whole still finds them.
#pragma once

#include <string>
#include <vector>

namespace orv {

// The running program's file, or "" when the system does not say.
std::string ProgramFile();

// The places to look for `name`, in order: beside the program, then in `treeFolder` (such as
// "share/orv") of the tree the program's folder is in. None when the program's file is unknown.
std::vector<std::string> ProgramFilePlaces(const std::string& name, const std::string& treeFolder);

} // namespace orv
