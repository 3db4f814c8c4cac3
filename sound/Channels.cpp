/*
 * Builds the initial channel records at compile time: all fields zero, then every channel enabled.
 */
#include "sound/Channels.h"

namespace orv {

namespace {

consteval ChannelFields InitialChannels() {
    ChannelFields fields{};
    for (bool& enabled : fields.enabled) enabled = true;
    return fields;
}

} // namespace

ChannelFields ChannelState = InitialChannels();

} // namespace orv
