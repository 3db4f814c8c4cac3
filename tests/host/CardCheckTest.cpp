// An UltraSound that the show drives where the virtual card is not is named, not passed over.
#include "host/cli/CardCheck.h"
#include "sound/SoundDriver.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(CardCheck, AnUltraSoundAtTheWrongPortOrIrqOrMissingIsNamed) {
    const UltraSoundSettings card{.installed = true, .port = 0x240, .irq = 11};
    // This has the same port and IRQ as `card`, so in the UltraSound row that uses it only the
    // installed flag can bring up a message.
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
        // An empty string means there is nothing to report. The Sound Blaster row asks for port
        // 220h, IRQ 7 while the UltraSound sits at 240h, IRQ 11, and still expects no message,
        // because the check concerns only a show that drives an UltraSound.
        const std::string message = UnheardUltraSound(c.card, c.port, c.irq, c.installed);
        if (c.expected == nullptr) {
            EXPECT_EQ(message, "") << int(c.card) << " " << c.port;
        } else {
            // Only a piece is compared, so the rest of the wording can change, but each message
            // must also state the consequence and stay on one line.
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_NE(message.find("without sound"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(CardCheck, ASoundBlasterOnAnotherIrqIsNamed) {
    const SoundBlasterConfig card{.port = 0x220, .irq = 7};
    const struct {
        uint8_t card;
        uint16_t port;
        uint8_t irq;
        // With nullopt no Sound Blaster is installed at all, and this check then stays silent.
        std::optional<SoundBlasterConfig> installed;
        bool named;
    } cases[] = {
        {SoundBlasterCard, 0x220, 7, card, false},         {SoundBlasterCard, 0x220, 5, card, true},
        {SoundBlasterProCard, 0x220, 5, card, false}, // plays on without its interrupt
        {SoundBlasterCard, 0x240, 5, card, false},    // no card answers: the show stops itself
        {SoundBlasterCard, 0x220, 5, std::nullopt, false}, {UltraSoundCard, 0x220, 5, card, false},
    };
    for (const auto& c : cases) {
        const std::string message = UnheardSoundBlaster(c.card, c.port, c.irq, c.installed);
        // The casts to int matter for the failure text: a uint8_t would be streamed as a
        // character, not as a number.
        EXPECT_EQ(!message.empty(), c.named) << int(c.card) << " IRQ " << int(c.irq);
        if (c.named) {
            // The literal holds because the one named row asks for IRQ 5 with the card on IRQ 7. A
            // new named row with another pair needs its own text.
            EXPECT_NE(message.find("on IRQ 7, not IRQ 5"), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace orv
