#pragma once

#include "tsound.h"

// Operations that make new sound tracks from others.
namespace TSop {
// The track in another format (rate, bits, channels, signedness) with the same duration. Rates
// are changed with libswresample. Channels are spread or folded: target channel c takes source
// channel c mod n when there are fewer sources, the mean of the sources that fold onto it when
// there are more (so mono to stereo copies, stereo to mono averages). A null track gives null.
// Throws TSoundDeviceException for a target format that cannot be made.
TSoundTrackP convert(const TSoundTrackP &src, const TSoundTrackFormat &format);

// A new track in a's format and length holding a × wa + b × wb, saturated to the sample range.
// A b of another format is converted first; samples past b's end count as silence. A null a
// gives null; a null b counts as silence.
TSoundTrackP mix(const TSoundTrackP &a, const TSoundTrackP &b, double wa, double wb);
} // namespace TSop
