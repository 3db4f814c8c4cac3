/*
 * Turns score text into a Song. Lines go one at a time to the parser, which either declares
 * something or merges tokens into the cells of the pattern being written. Two passes over all
 * patterns follow, and their order matters: echoes rebuild whole channels from their sources, so
 * the breaks must come afterwards or they could be erased. Errors in a line carry its number,
 * counted from 1.
 */
#include "content/music/Score.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace orv::music {
namespace {

// The instrument word of a line whose notes name no instrument and play the channel's own.
constexpr std::string_view KeepInstrument = "same";

// The effects the player carries out; anything else in the score is a mistake.
constexpr std::string_view PlayedEffects = "ABCDEFGHJKLOQST";

// Parsing state shared by all statements. `current` points at the last element of `song.patterns`
// and is set again after each push, which may move the elements; it is null before the first
// pattern and after an order line. The two lists are held by reference and must outlive the
// parser.
struct Parser {
    const std::vector<std::string>& instrumentNames;
    const std::vector<uint8_t>& defaultVolumes;
    Song song;
    Pattern* current = nullptr;
    int lineNumber = 0;

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("score line " + std::to_string(lineNumber) + ": " + what);
    }

    // Parses a whole decimal token within low to high, both included. stoi stops quietly at the
    // first character it cannot use, so "12x" is caught by comparing the used length with the
    // text's.
    int Number(const std::string& text, int low, int high) const {
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception&) {
            Fail("not a number: " + text);
        }
        if (used != text.size() || value < low || value > high)
            Fail("number out of range " + std::to_string(low) + "-" + std::to_string(high) + ": " +
                 text);
        return value;
    }

    int ChannelIndex(const std::string& name) const {
        // An echo's source is looked up before the echo itself is added, so it can only be an
        // earlier channel.
        for (std::size_t i = 0; i < song.channels.size(); ++i)
            if (song.channels[i].name == name) return static_cast<int>(i);
        Fail("unknown channel " + name);
    }

    int PatternIndex(const std::string& name) const {
        for (std::size_t i = 0; i < song.patterns.size(); ++i)
            if (song.patterns[i].name == name) return static_cast<int>(i);
        Fail("unknown pattern " + name);
    }

    uint8_t InstrumentNumber(const std::string& name) const {
        // Both words yield 0, so callers that must tell them apart compare the word itself.
        if (name == "-" || name == KeepInstrument) return 0;
        auto found = std::find(instrumentNames.begin(), instrumentNames.end(), name);
        if (found == instrumentNames.end()) Fail("unknown instrument " + name);
        return static_cast<uint8_t>(found - instrumentNames.begin() + 1);
    }

    uint8_t NoteByte(const std::string& name) const {
        if (name == "x") return 0x40;
        if (name == "^") return NoteCut;
        static constexpr std::string_view Names[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                     "F#", "G-", "G#", "A-", "A#", "B-"};
        if (name.size() != 3 || name[2] < '0' || name[2] > '7') Fail("bad note " + name);
        // The octave goes in the high nibble and the semitone in the low one: "F#2" becomes 0x26,
        // and "x" above equals "C-4", 0x40.
        for (int semitone = 0; semitone < 12; ++semitone)
            if (name.compare(0, 2, Names[semitone]) == 0)
                return static_cast<uint8_t>((name[2] - '0') << 4 | semitone);
        Fail("bad note " + name);
    }

    // Fills `cell` from one token; returns whether the effect repeats ("~").
    bool ReadToken(std::string token, uint8_t instrument, bool keepInstrument, Cell& cell) const {
        // The token is peeled from its right end: "~", then the effect, then the volume, so that
        // what remains is the note. "C-4:32/D1F~" leaves "C-4", with volume 32, effect 4 and
        // parameter 0x1F.
        bool repeats = !token.empty() && token.back() == '~';
        if (repeats) token.pop_back();
        std::size_t slash = token.find('/');
        if (slash != std::string::npos) {
            std::string effect = token.substr(slash + 1);
            token.resize(slash);
            if (effect.size() != 3 || PlayedEffects.find(effect[0]) == std::string_view::npos)
                Fail("bad or unplayed effect " + effect);
            cell.effect = static_cast<uint8_t>(effect[0] - 'A' + 1);
            // stoi reports bad input with logic_error types, while Fail throws runtime_error, so
            // the Fail inside this block passes the handler untouched. A parameter such as "1G"
            // converts only one digit and is refused by the length check.
            try {
                std::size_t used = 0;
                cell.parameter = static_cast<uint8_t>(std::stoi(effect.substr(1), &used, 16));
                if (used != 2) Fail("bad effect parameter " + effect);
            } catch (const std::logic_error&) {
                Fail("bad effect parameter " + effect);
            }
            // Of the specials only loops, cuts, delays and pattern delays act; tempos of 32 or
            // less are ignored and speed 0 would never end its row.
            bool acts = (effect[0] != 'S' ||
                         std::string_view("BCDE").find(effect[1]) != std::string_view::npos) &&
                        (effect[0] != 'T' || cell.parameter > 32) &&
                        (effect[0] != 'A' || cell.parameter != 0);
            if (!acts) Fail("effect without action " + effect);
        }
        std::size_t colon = token.find(':');
        if (colon != std::string::npos) {
            cell.volume = static_cast<uint8_t>(Number(token.substr(colon + 1), 0, 64));
            token.resize(colon);
        }
        if (!token.empty()) {
            // A cut is allowed on a "-" line because it starts no sound.
            if (instrument == 0 && !keepInstrument && token != "^") Fail("note without instrument");
            cell.note = NoteByte(token);
            // A cut carries no instrument, which also keeps PlaceLine from giving it the line's
            // volume.
            if (cell.note != NoteCut) cell.instrument = instrument;
        }
        // This also refuses a lone "~".
        if (repeats && cell.effect == 0) Fail("\"~\" without effect");
        return repeats;
    }

    // Works in two steps: lay the tokens out on rows, then parse and merge them. Cells are merged
    // rather than replaced, so several lines can add to one channel, with later lines winning
    // where they overlap.
    void PlaceLine(const std::string& head, const std::string& body) {
        if (!current) Fail("notes outside a pattern");
        std::istringstream words(head);
        std::string channelName, instrumentName, stepText;
        words >> channelName >> instrumentName >> stepText;
        int channel = ChannelIndex(channelName);
        // AddEchoes rebuilds echo channels from scratch, so anything placed here would be lost.
        if (song.channels[channel].echoOf >= 0) Fail("channel " + channelName + " is an echo");
        uint8_t instrument = InstrumentNumber(instrumentName);
        int start = 0;
        // "4@2" means a step of 4 starting at row 2; without "@" the start is row 0.
        if (std::size_t at = stepText.find('@'); at != std::string::npos) {
            start = Number(stepText.substr(at + 1), 0, current->rows - 1);
            stepText.resize(at);
        }
        int step = Number(stepText, 1, PatternRows);

        std::vector<std::string> tokens;
        std::istringstream tokenStream(body);
        for (std::string token; tokenStream >> token;) tokens.push_back(token);
        // "*" counts only as the last token; it is removed so that it does not take a row itself.
        bool cycle = !tokens.empty() && tokens.back() == "*";
        if (cycle) tokens.pop_back();
        if (tokens.empty()) Fail("no tokens");
        // Tests the last token's row. From row 0 with step 4 in 64 rows, 16 tokens end on row 60
        // and fit, while a 17th would need row 64.
        if (!cycle && start + (static_cast<int>(tokens.size()) - 1) * step >= current->rows)
            Fail("tokens run past the pattern's end");

        // Rows taken by tokens other than ".", to know how far a "~" reaches.
        std::vector<std::pair<int, const std::string*>> placed;
        // The modulo wraps around the tokens when they cycle; otherwise the loop stops after the
        // last one.
        for (int i = 0, row = start; row < current->rows; ++i, row += step) {
            if (!cycle && i >= static_cast<int>(tokens.size())) break;
            const std::string& token = tokens[i % tokens.size()];
            if (token != ".") placed.emplace_back(row, &token);
        }
        uint8_t lineVolume = NoVolume;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            int row = placed[i].first;
            // "-" was recorded only so that its row ends a preceding "~".
            if (*placed[i].second == "-") continue;
            // Parsed into a blank cell first, so that only the parts the token names overwrite the
            // pattern.
            Cell token;
            bool repeats =
                ReadToken(*placed[i].second, instrument, instrumentName == KeepInstrument, token);
            Cell& cell = current->cells[row][channel];
            if (token.note != NoNote) {
                cell.note = token.note;
                cell.instrument = token.instrument;
            }
            if (token.volume != NoVolume) lineVolume = token.volume;
            // The volume in force is repeated only for tokens that bring an instrument. In "C-4:32
            // D-4 ^" the second note also gets 32 and the cut gets none; a "same" note gets a
            // volume only if it states one.
            if (token.volume != NoVolume || (token.instrument != 0 && lineVolume != NoVolume))
                cell.volume = lineVolume;
            if (token.effect != 0) {
                cell.effect = token.effect;
                cell.parameter = token.parameter;
            }
            if (!repeats) continue;
            // With step 4, "C-4/D01~ . . E-4" fills rows 1 to 11, as "." does not end the repeat.
            // Without a later token it runs to the pattern's end. Effects already on those rows
            // are overwritten.
            int until = i + 1 < placed.size() ? placed[i + 1].first : current->rows;
            for (int r = row + 1; r < until; ++r) {
                current->cells[r][channel].effect = token.effect;
                current->cells[r][channel].parameter = token.parameter;
            }
        }
    }

    // Dispatches on the first word. A line that starts with no keyword but contains a colon is
    // taken as notes for a channel.
    void Statement(const std::string& line) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "channel") {
            std::string slot, name, side, echo, source, rows, percent;
            words >> slot >> name >> side >> echo >> source >> rows >> percent;
            // Each pattern sizes its rows by the channel count when it is created, so a later
            // channel would have no cells in it.
            if (!song.patterns.empty()) Fail("channels must be declared before patterns");
            if (Number(slot, 0, 15) != static_cast<int>(song.channels.size()))
                Fail("channels must be declared in slot order");
            if (side != "left" && side != "right") Fail("side must be left or right");
            Channel channel;
            channel.name = name;
            channel.right = side == "right";
            if (!echo.empty()) {
                if (echo != "echo") Fail("expected \"echo\"");
                channel.echoOf = ChannelIndex(source);
                // AddEchoes relies on every source being a channel with lines of its own, so that
                // it never reads a cell it has rewritten.
                if (song.channels[channel.echoOf].echoOf >= 0) Fail("echo of an echo " + source);
                channel.echoRows = Number(rows, 0, PatternRows - 1);
                channel.echoPercent = Number(percent, 1, 100);
                for (std::string swap; words >> swap;) {
                    std::size_t equals = swap.find('=');
                    if (equals == std::string::npos) Fail("expected <instrument>=<instrument>");
                    uint8_t from = InstrumentNumber(swap.substr(0, equals));
                    uint8_t to = InstrumentNumber(swap.substr(equals + 1));
                    if (from == 0 || to == 0) Fail("an echo swaps named instruments only");
                    channel.echoInstruments.emplace_back(from, to);
                }
            }
            song.channels.push_back(channel);
        } else if (keyword == "pattern") {
            std::string name, rows, word;
            words >> name >> rows;
            Pattern pattern;
            pattern.cells.assign(PatternRows, std::vector<Cell>(song.channels.size()));
            while (words >> word) {
                std::string value;
                if (!(words >> value)) Fail("\"" + word + "\" without its value");
                if (word == "from") {
                    // Only the cells are copied; the segment and the stretched rows are not
                    // inherited.
                    pattern.cells = song.patterns[PatternIndex(value)].cells;
                } else if (word == "segment") {
                    pattern.segment = value == "end" ? Pattern::ScriptEnd : Number(value, 1, 99);
                } else {
                    Fail("expected \"from\" or \"segment\"");
                }
            }
            pattern.name = name;
            pattern.rows = Number(rows, 1, PatternRows);
            // A copied source may be longer. Making 32 rows from a 64-row pattern must blank rows
            // 32 to 63, since all 64 rows are packed.
            for (int row = pattern.rows; row < PatternRows; ++row)
                pattern.cells[row].assign(song.channels.size(), Cell{});
            song.patterns.push_back(pattern);
            // Taken after the push, which may have moved the earlier patterns.
            current = &song.patterns.back();
        } else if (keyword == "stretch") {
            std::string row;
            words >> row;
            if (!current) Fail("stretch outside a pattern");
            current->stretched[Number(row, 0, current->rows - 1)] = true;
        } else if (keyword == "clear") {
            std::string name;
            words >> name;
            if (!current) Fail("clear outside a pattern");
            int channel = ChannelIndex(name);
            for (auto& row : current->cells) row[channel] = Cell{};
        } else if (keyword == "order") {
            // Note lines after this fail until another pattern starts.
            current = nullptr;
            for (std::string name; words >> name;)
                song.order.push_back(static_cast<uint8_t>(PatternIndex(name)));
        } else {
            std::size_t colon = line.find(':');
            if (colon == std::string::npos) Fail("unknown statement " + keyword);
            PlaceLine(line.substr(0, colon), line.substr(colon + 1));
        }
    }

    // Echo channels take their source's notes, volumes and per-channel effects, later and
    // quieter; what would fall past the pattern's end is dropped, except a cut, which comes on
    // the last row so that no echo holds on into a pattern whose source is silent.
    void AddEchoes() {
        static constexpr std::string_view Carried = "DEFGHJKLOQ";
        for (Pattern& pattern : song.patterns)
            for (std::size_t c = 0; c < song.channels.size(); ++c) {
                const Channel& echo = song.channels[c];
                if (echo.echoOf < 0) continue;
                for (int row = 0; row < PatternRows; ++row) {
                    Cell& cell = pattern.cells[row][c];
                    // Starts blank, so echo cells brought in by a "from" copy do not linger.
                    cell = Cell{};
                    if (row < echo.echoRows || row >= pattern.rows) continue;
                    const Cell& from = pattern.cells[row - echo.echoRows][echo.echoOf];
                    cell.note = from.note;
                    cell.instrument = from.instrument;
                    // Compares against the source's instrument each time, so swaps do not chain:
                    // with 1=2 and 2=3, instrument 1 becomes 2, not 3.
                    for (auto [source, own] : echo.echoInstruments)
                        if (from.instrument == source) cell.instrument = own;
                    // A note without a volume would sound at its instrument's default, so the echo
                    // scales that. A source cell with neither volume nor instrument leaves the
                    // echo without a volume.
                    int volume = from.volume;
                    if (volume == NoVolume && from.instrument != 0)
                        volume = from.instrument <= defaultVolumes.size()
                                     ? defaultVolumes[from.instrument - 1]
                                     : 64;
                    // Adding 50 rounds to nearest: 48 at 35 percent is 16.8 and becomes 17.
                    if (volume != NoVolume)
                        cell.volume = static_cast<uint8_t>((volume * echo.echoPercent + 50) / 100);
                    char letter = static_cast<char>('A' + from.effect - 1);
                    // Of the S effects, only those with high digit C or D are echoed.
                    bool special =
                        letter == 'S' && (from.parameter >> 4 == 0xC || from.parameter >> 4 == 0xD);
                    if (from.effect != 0 &&
                        (Carried.find(letter) != std::string_view::npos || special)) {
                        cell.effect = from.effect;
                        cell.parameter = from.parameter;
                    }
                }
                Cell& last = pattern.cells[pattern.rows - 1][c];
                // With 64 rows and a delay of 3, the source's rows 61 to 63 would land past the
                // end. A cut found there moves to row 63 unless the echo already has a note on
                // that row. A delay of 0 leaves nothing to check.
                for (int row = std::max(0, pattern.rows - echo.echoRows); row < pattern.rows; ++row)
                    if (pattern.cells[row][echo.echoOf].note == NoteCut && last.note == NoNote)
                        last.note = NoteCut;
            }
    }

    // A pattern shorter than 64 rows ends with a break on a channel with a free effect column.
    void AddBreaks() {
        for (Pattern& pattern : song.patterns) {
            // A full pattern ends by itself.
            if (pattern.rows == PatternRows) continue;
            auto& last = pattern.cells[pattern.rows - 1];
            // Echo channels count as candidates too, since they have been filled by now.
            auto free = std::find_if(last.begin(), last.end(),
                                     [](const Cell& cell) { return cell.effect == 0; });
            if (free == last.end())
                throw std::runtime_error("pattern " + pattern.name + ": no room for its break");
            free->effect = 'C' - 'A' + 1;
            free->parameter = 0;
        }
    }
};

// "#" starts a comment at the start of a line or after a blank; inside a note it is a sharp.
std::string WithoutComment(const std::string& line) {
    // "F#2" survives because its "#" follows a letter, while "F-2 #low" is cut down to "F-2 ".
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

} // namespace

Song ParseScore(const std::string& text, const std::vector<std::string>& instrumentNames,
                const std::vector<uint8_t>& defaultVolumes) {
    Parser parser{instrumentNames, defaultVolumes, {}, nullptr, 0};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank lines are skipped, so messages match the line numbers of the text.
        ++parser.lineNumber;
        line = WithoutComment(line);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        parser.Statement(line);
    }
    // Runs once all lines are read, because later lines can still change an echo's source.
    parser.AddEchoes();
    parser.AddBreaks();
    if (parser.song.order.empty()) throw std::runtime_error("score has no order list");
    // Order entries are single bytes and the writer uses 255 as its end marker, so pattern indices
    // must stay below that.
    if (parser.song.patterns.size() > 250) throw std::runtime_error("score has too many patterns");
    return parser.song;
}

} // namespace orv::music
