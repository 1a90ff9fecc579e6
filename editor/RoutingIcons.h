#pragma once

// Which picture each section's routing icon shows: 0 while the section takes the dry input, 1
// while it is fed by the other section. Only a series chain with both sections on feeds one
// section from the other, and then it is the one that runs second.
struct RoutingFrames
{
    int delay = 0, reverb = 0;

    static RoutingFrames choose (bool delayOn, bool reverbOn, bool parallel, bool reverbFirst) noexcept
    {
        if (! delayOn || ! reverbOn || parallel)
            return { 0, 0 };
        return reverbFirst ? RoutingFrames { 1, 0 } : RoutingFrames { 0, 1 };
    }

    bool operator== (const RoutingFrames& other) const noexcept { return delay == other.delay && reverb == other.reverb; }
};
