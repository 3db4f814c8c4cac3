/*
 * Renders the option table twice, as roff for the manual page and as a bash script for completion.
 * Both walk OptionHelps() in table order and split a value such as "N|unlimited" at its bars;
 * IsLiteral then tells the words a user can type from mere placeholders, which decides the
 * typeface in one and the suggestions in the other.
 */
#include "host/cli/OptionDocs.h"

#include "host/cli/Options.h"

#include <vector>

namespace orv {

namespace {

// Text as roff prints it: hyphens as the minus signs of option names, backslashes kept, and no
// line taken for a request.
std::string Roff(const std::string& text) {
    // The zero-width \& keeps a leading dot or quote from starting a roff request.
    std::string out = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    for (char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out.push_back(c);
    }
    return out;
}

std::vector<std::string> Alternatives(const std::string& value) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t bar = value.find('|', start);
        // After the last bar the count is npos - start, which substr cuts to the rest of the text:
        // "gus|sb" gives "gus", then "sb" from position 4.
        words.push_back(value.substr(start, bar - start));
        if (bar == std::string::npos) return words;
        start = bar + 1;
    }
}

// A word the option takes as it stands, as opposed to a placeholder such as N or FILE.
bool IsLiteral(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (c < 'a' || c > 'z') return false;
    return true;
}

} // namespace

std::string ManualOptions() {
    std::string text;
    for (const OptionHelp& option : OptionHelps()) {
        text += ".TP\n\\fB" + Roff(option.name) + "\\fR";
        if (option.value) {
            // Words it takes in bold, placeholders in italics.
            const char* separator = " ";
            for (const std::string& word : Alternatives(option.value)) {
                text += std::string(separator) + (IsLiteral(word) ? "\\fB" : "\\fI") + Roff(word) +
                        "\\fR";
                // The first word follows a space and later ones a bar, so the value reads as it
                // does in --help.
                separator = "|";
            }
        }
        text += "\n" + Roff(option.help) + "\n";
    }
    return text;
}

std::string BashCompletion() {
    std::string values;
    std::string names;
    for (const OptionHelp& option : OptionHelps()) {
        names += std::string(names.empty() ? "" : " ") + option.name;
        if (!option.value) continue;
        const std::string value = option.value;
        std::string reply;
        // Matching the prefix covers "FILE.mp4" and "FILE.s3m" as well; the ending does not filter
        // the suggested files.
        if (value.starts_with("FILE")) {
            reply = "compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\"))";
        } else if (value == "DIR") {
            reply = "compopt -o filenames; COMPREPLY=($(compgen -d -- \"$cur\"))";
        } else {
            // Placeholders are left out: "N|unlimited" offers only "unlimited", and a lone "N"
            // leaves an empty list that completes nothing.
            std::string words;
            for (const std::string& word : Alternatives(value))
                if (IsLiteral(word)) words += (words.empty() ? "" : " ") + word;
            reply = "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))";
        }
        values += "        " + std::string(option.name) + ") " + reply + "; return ;;\n";
    }
    return "# bash completion for orv, made from its option table\n"
           "_orv() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    case $prev in\n" +
           values +
           "    esac\n"
           "    COMPREPLY=($(compgen -W \"" +
           names +
           "\" -- \"$cur\"))\n"
           "}\n"
           "complete -F _orv orv\n";
}

} // namespace orv
