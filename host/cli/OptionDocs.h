// The option table as the manual page and bash's completion show it. Both are made at build time
// by packaging/make-manual, so that neither can say something --help does not.
#pragma once

#include <string>

namespace orv {

// The options as a roff list (.TP entries), for the OPTIONS section of the manual page.
std::string ManualOptions();

// A bash completion script for orv: the option names, the words of options that take one of a
// few words (--sound gus|sb|sbpro|none), files for FILE values and folders for DIR values.
std::string BashCompletion();

} // namespace orv
