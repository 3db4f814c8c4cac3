// An UltraSound that the show drives where the virtual card is not is named, not passed over.
#include "host/cli/CardCheck.h"
#include "sound/SoundDriver.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(CardCheck, AnUltraSoundAtTheWrongPortOrIrqOrMissingIsNamed) {
    const UltraSoundSettings card{.installed = true, .port = 0x240, .irq = 11};
    const UltraSoundSettings none{.installed = false, .port = 0x240, .irq = 11};
    const struct {
        uint8_t card;
        uint16_t port;
        uint8_t irq;
        UltraSoundSettings installed;
        const char* expected; // a piece of the message; nullptr: no message
    } cases[] = {
        {UltraSoundCard, 0x240, 11, card, nullptr},
        {UltraSoundCard | StereoRequest, 0x240, 11, card, nullptr},
        {UltraSoundCard, 0x220, 11, card, "port 220h, IRQ 11 (the card is at 240h, IRQ 11)"},
        {UltraSoundCard, 0x240, 5, card, "port 240h, IRQ 5"},
        {UltraSoundCard, 0x240, 11, none, "no UltraSound is installed"},
        {SoundBlasterCard, 0x220, 7, card, nullptr},
        {NoSoundCard, 0, 0, none, nullptr},
    };
    for (const auto& c : cases) {
        const std::string message = UnheardUltraSound(c.card, c.port, c.irq, c.installed);
        if (c.expected == nullptr) {
            EXPECT_EQ(message, "") << int(c.card) << " " << c.port;
        } else {
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_NE(message.find("without sound"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace orv
