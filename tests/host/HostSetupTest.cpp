// How a run is set up from the options: the environment against --sound, the warning for a card
// that is not where the show drives it, and the show's text on the terminal.
#include "platform/host/HostSetup.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace orv {
namespace {

bool HasUltrasnd(const MachineConfig& config) {
    // The prefix includes the equals sign, so a variable whose name merely starts with ULTRASND
    // does not count.
    return std::any_of(config.environment.begin(), config.environment.end(),
                       [](const std::string& s) { return s.starts_with("ULTRASND="); });
}

TEST(HostSetup, AnExplicitSoundChoiceWinsOverTheEnvironment) {
    const char* variable = "240,1,1,11,11";
    HostOptions options;
    // Untouched options leave the sound choice open, so the host's variable is passed into the
    // machine. A null pointer stands for a variable that is not set and adds no entry.
    EXPECT_TRUE(HasUltrasnd(MachineConfigFor(options, variable))) << "the menu is to be asked";
    EXPECT_FALSE(HasUltrasnd(MachineConfigFor(options, nullptr)));
    for (SoundChoice choice : {SoundChoice::None, SoundChoice::SoundBlaster,
                               SoundChoice::SoundBlasterPro, SoundChoice::UltraSound}) {
        // Even choosing UltraSound drops the host's variable: any explicit choice overrides it,
        // not just a choice of another card.
        options.sound = choice;
        EXPECT_FALSE(HasUltrasnd(MachineConfigFor(options, variable))) << int(choice);
    }
}

TEST(HostSetup, WarnsWhenTheChosenCardIsNotWhereTheShowDrivesIt) {
    MachineConfig config; // UltraSound at 240h, IRQ 11; Sound Blaster at 220h, IRQ 7
    MachineConfig noUltraSound;
    noUltraSound.ultraSound.installed = false;
    // The cases hold references to the two configurations, which therefore have to outlive the
    // table. A config with the card removed is told apart from one with the card at another port.
    const struct {
        const MachineConfig& config;
        uint8_t card;
        uint16_t port;
        uint8_t irq;
        const char* says; // empty: no warning
    } cases[] = {
        {config, UltraSoundCard, 0x240, 11, ""},
        {config, UltraSoundCard, 0x220, 11, "no Gravis UltraSound answers at port 220h"},
        {config, UltraSoundCard, 0x240, 5, "raises IRQ 11, not IRQ 5"},
        {noUltraSound, UltraSoundCard, 0x240, 11, "no Gravis UltraSound is installed"},
        {config, SoundBlasterProCard, 0x220, 7, ""},
        {config, SoundBlasterCard, 0x220, 5, "raises IRQ 7, not IRQ 5"},
        {config, NoSoundCard, 0x220, 7, ""},
    };
    for (const auto& c : cases) {
        // SilentCardWarning takes only the machine as its argument. The show's side, meaning card,
        // port and IRQ, reaches it through these globals, so they must be set before the call.
        SoundCard = c.card;
        CardPort = c.port;
        CardIrq = c.irq;
        const std::string warning = SilentCardWarning(c.config);
        // An empty text needs its own comparison, since searching for it would succeed in any
        // warning. The unary plus in the messages prints the byte-sized values as numbers, not as
        // characters.
        if (*c.says == 0)
            EXPECT_EQ(warning, "") << +c.card << " " << c.port << " " << +c.irq;
        else
            EXPECT_NE(warning.find(c.says), std::string::npos) << warning;
    }
    // These globals outlive the test. Without this, later tests in the same process would start
    // with the last case's NoSoundCard.
    SoundCard = SoundBlasterCard;
    CardPort = 0x220;
    CardIrq = 7;
}

TEST(HostSetup, TheShowsTextEndsItsLinesWithLineFeedsAlone) {
    char* buffer = nullptr;
    size_t size = 0;
    // The stream grows its own buffer. Pointer and size are dependable only after a flush or
    // close, which is why fclose comes before the comparison, and the buffer is then ours to free.
    std::FILE* out = open_memstream(&buffer, &size);
    WriteDosText(out, "What soundcard do you have?\r\n1] Sound Blaster\r\n");
    // Only a carriage return directly before a line feed is dropped; the one in the middle of this
    // line is kept.
    WriteDosText(out, "a lone \r stays\r\n");
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, size),
              "What soundcard do you have?\n1] Sound Blaster\na lone \r stays\n");
    std::free(buffer);
}

} // namespace
} // namespace orv
