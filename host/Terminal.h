// The terminal as the show's text screen and keyboard: DOS output goes to standard output, and
// key reads take one key from standard input without echo.
#pragma once

#include <string_view>

namespace orv {

void WriteTerminal(std::string_view text);
// One key without echo; -1 at the end of input.
int ReadTerminalKey();

} // namespace orv
