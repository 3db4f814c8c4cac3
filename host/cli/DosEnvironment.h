// The environment block a DOS prompt hands the programs it starts: what the show finds on the
// virtual PC in every host, before any variable of the host's own is added.
#pragma once

#include <string>
#include <vector>

namespace orv {

inline std::vector<std::string> DosEnvironment() {
    return {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
}

} // namespace orv
