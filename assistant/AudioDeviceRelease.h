#pragma once

#include <utility>

// Silences a QAudioSink or QAudioSource at once and deletes it later, from the event loop.
// Qt's PulseAudio devices run the event loop in their destructors: deleted on the spot, they
// would let events in while their owner is half destroyed or inside a handler of its own
// (the owner's window deleting itself a second time, a timer ticking into a stopped player).
// Such a device must be made without a parent: Qt hands the parent on to the device's back
// end, which its parent's destructor would then delete on the spot.
template <class TDevice>
void ReleaseAudioDevice(TDevice*& pDevice)
{
    TDevice* pGone = std::exchange(pDevice, nullptr);
    if (!pGone)
        return;
    pGone->stop();
    pGone->deleteLater();
}
