// The card chosen before the show (command line or page) answers the menu at the port and IRQ
// where the virtual card was installed.
#include "host/cli/MenuAnswer.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(MenuAnswer, NamesTheChosenCardWhereItIsInstalled) {
    struct Case {
        SoundChoice choice;
        SoundBlasterConfig soundBlaster;
        UltraSoundSettings ultraSound;
        std::optional<std::string> keys;
    };
    const SoundBlasterConfig movedBlaster{.port = 0x240, .irq = 5};
    const UltraSoundSettings movedUltraSound{.installed = true, .port = 0x260, .irq = 7};
    for (const Case& c : {
             Case{SoundChoice::Ask, {}, {}, ""},
             Case{SoundChoice::None, {}, {}, "q"},
             Case{SoundChoice::UltraSound, {}, {}, "254"},
             Case{SoundChoice::UltraSound, movedBlaster, movedUltraSound, "246"},
             Case{SoundChoice::SoundBlaster, {}, {}, "142"},
             Case{SoundChoice::SoundBlasterPro, {}, {}, "342"},
             Case{SoundChoice::SoundBlasterPro, movedBlaster, movedUltraSound, "334"},
             Case{SoundChoice::SoundBlaster, {.port = 0x280, .irq = 7}, {}, std::nullopt},
         }) {
        EXPECT_EQ(MenuAnswer(c.choice, c.soundBlaster, c.ultraSound), c.keys)
            << static_cast<int>(c.choice);
    }
}

} // namespace
} // namespace orv
