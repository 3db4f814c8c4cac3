#include "host/player/PlayerRig.h"
#include "sound/SoundDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// A Sound Blaster asked for on a machine that has only the UltraSound does not answer (the
// UltraSound's driver asks nothing of its card), and every card is named as itself: the
// renderer's message once called every card the Sound Blaster.
TEST(PlayerRig, ASoundBlasterThatIsNotInstalledDoesNotAnswerAndEachCardIsNamedAsItself) {
    struct Case {
        uint8_t card;
        const char* name;
        bool answersUninstalled;
    };
    for (const Case c : {Case{SoundBlasterCard, "Sound Blaster", false},
                         Case{SoundBlasterProCard, "Sound Blaster Pro", false},
                         Case{UltraSoundCard, "UltraSound", true}}) {
        EXPECT_EQ(std::string(PlayerCardName(c.card)), c.name);
        const uint8_t other = c.card == UltraSoundCard ? SoundBlasterCard : UltraSoundCard;
        for (const uint8_t installed : {c.card, other}) {
            const MachineConfig config = PlayerMachineConfig(installed);
            Machine machine(config);
            machine.MakeCurrent();
            EXPECT_EQ(StartPlayerDriver(c.card, config),
                      installed == c.card || c.answersUninstalled)
                << c.name << " on a machine with the " << PlayerCardName(installed);
        }
    }
}

} // namespace
} // namespace orv
