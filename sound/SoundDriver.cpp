/*
 * Dispatches numbered calls and runs the life cycle of the output device. SoundInit leaves a back
 * end in SoundDevice only when its set-up succeeds; the other functions do the common work around
 * that back end's optional hooks. The started flag makes a second start, or a stop without a
 * start, do nothing. SoundStart parses a row at once, so a module must be loaded by then.
 */
#include "sound/SoundDriver.h"

#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundBackend.h"

#include <array>

namespace orv {

namespace {

using Function = bool (*)(SoundCall& call);

// Fills slots 0, 6 and 9, so that a function's number is also its table index.
bool Reserved(SoundCall&) {
    return true;
}

constexpr std::array<Function, SoundFunctionCount> Functions = {
    Reserved,
    [](SoundCall& call) {
        return SoundInit(static_cast<uint8_t>(call.value), call.rateIndex, call.irq, call.port);
    },
    [](SoundCall&) { return SoundStart(), true; },
    [](SoundCall&) { return SoundStop(), true; },
    [](SoundCall&) { return SoundService(), true; },
    [](SoundCall& call) { return call.result = SoundGetPosition(), true; },
    Reserved,
    [](SoundCall& call) { return SoundLoadModule(call.image); },
    [](SoundCall& call) { return SoundSetOrder(static_cast<uint8_t>(call.value)), true; },
    Reserved,
    [](SoundCall& call) { return SoundSetAmplify(static_cast<uint8_t>(call.value)), true; },
};

} // namespace

bool SoundDriver(uint8_t function, SoundCall& call) {
    return function < SoundFunctionCount ? Functions[function](call) : true;
}

bool SoundInit(uint8_t card, uint8_t rateIndex, uint8_t irq, uint16_t port) {
    SoundDriverRecord& driver = SoundDriverState;
    if (card & StereoRequest) driver.stereo = true;
    driver.cardType = card & CardTypeMask;
    driver.basePort = port;
    driver.irq = irq;
    SoundDevice = nullptr;
    // SoundDevice stays null here, which turns a later SoundStart into a no-op.
    if (driver.cardType >= std::size(CardBackends)) return true; // no sound: no hardware
    const SoundBackend* device = CardBackends[driver.cardType];
    if (device == nullptr || !device->init(rateIndex)) return false;
    driver.handler = device->handler;
    SoundDevice = device;
    return true;
}

void SoundStart() {
    SoundDriverRecord& driver = SoundDriverState;
    if (driver.started || SoundDevice == nullptr) return;
    // The first row may change the tempo, so the pacing is worked out after it.
    PlayRow();
    PacingReset();
    if (SoundDevice->prime != nullptr) SoundDevice->prime();
    driver.savedHandler = GetIrqHandler(driver.irq);
    SetIrqHandler(driver.irq, driver.handler);
    driver.savedVector = SetupRealModePassUp(driver.irq);
    UnmaskIrq(driver.irq);
    // Output starts last, when the handler can already take the card's first interrupt.
    if (SoundDevice->startOutput != nullptr) SoundDevice->startOutput();
    driver.started = true;
}

void SoundStop() {
    SoundDriverRecord& driver = SoundDriverState;
    if (!driver.started) return;
    driver.started = false;
    // The device falls silent before the vectors go back, so its interrupts do not reach the old
    // handler.
    if (SoundDevice->stopOutput != nullptr) SoundDevice->stopOutput();
    RestoreRealModeVector(driver.irq, driver.savedVector);
    SetIrqHandler(driver.irq, driver.savedHandler);
}

void SoundService() {
    if (SoundDriverState.started && SoundDevice->service != nullptr) SoundDevice->service();
}

uint32_t SoundGetPosition() {
    // Both counters are one ahead of the row playing: NextOrder 3 and RowCounter 5 give 2 *
    // RowsPerPattern + 4.
    return (NextOrder - 1) * RowsPerPattern + (RowCounter - 1u);
}

void SoundSetOrder(uint8_t index) {
    OrderLookup(index);
}

void SoundSetAmplify(uint8_t value) {
    // Stored first, because the hook takes no argument.
    Amplification = value;
    if (SoundDevice != nullptr && SoundDevice->amplify != nullptr) SoundDevice->amplify();
}

} // namespace orv
