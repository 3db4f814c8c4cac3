// Composes the show's music: synthesises the instruments, reads the score and writes the module.
// Usage: orv-compose <score> <module>
#include "content/music/Instruments.h"
#include "content/music/S3mWriter.h"
#include "content/music/Score.h"
#include "content/music/Tempo.h"
#include "sound/ModuleLoader.h"
#include "startup/Timeline.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

// Runs the whole composition in one pass: read the score text, synthesise the instruments, parse,
// plan the tempo, serialise, write. The instrument order ties the stages together, because the
// parser turns names into 1-based positions that the writer relies on. Each stage reports failure
// by throwing; the handler prints the message, deletes the output path and returns 1, while a
// wrong argument count returns 2 before any file is touched.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: orv-compose <score> <module>\n";
        return 2;
    }
    try {
        std::ifstream scoreFile(argv[1]);
        if (!scoreFile) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::stringstream score;
        score << scoreFile.rdbuf();

        std::vector<orv::music::Instrument> instruments = orv::music::MakeInstruments();
        // Parallel lists: entry i of both describes instrument i + 1.
        std::vector<std::string> names;
        std::vector<uint8_t> volumes;
        for (const auto& instrument : instruments) {
            names.push_back(instrument.name);
            volumes.push_back(instrument.volume);
        }
        orv::music::Song song = orv::music::ParseScore(score.str(), names, volumes);
        orv::music::ScriptTimes script;
        script.segmentStart.assign(orv::SegmentFirstEntry.begin(), orv::SegmentFirstEntry.end());
        script.end = orv::ShowEndTick;
        orv::music::PlanTempo(song, script);
        orv::music::AddTempoEffects(song);
        // The starting speed is that of row 0 of the first pattern played, so the tempo plan must
        // have run by now; ParseScore has already rejected an empty order list.
        std::vector<uint8_t> module = orv::music::WriteS3m(
            {"orv", song.patterns[song.order.front()].speed[0], orv::music::BaseTempo}, song,
            instruments);
        if (module.size() > orv::ModuleSize)
            throw std::runtime_error("module is " + std::to_string(module.size()) +
                                     " bytes, more than " + std::to_string(orv::ModuleSize));

        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(module.data()),
                  static_cast<std::streamsize>(module.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "orv-compose: " << error.what() << "\n";
        // The output stream is already closed by unwinding here, so no partly written module stays
        // behind.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
