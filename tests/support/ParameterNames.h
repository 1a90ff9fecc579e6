#pragma once

namespace k562test
{
    // The names of the VST3 build's 59 parameters, in the order a host sees them.
    inline const char* const vst3ParameterNames[] = {
        "InfoDump", "Bypass", "Polarity Flip", "OS SW", "BBD Power", "ClockRate", "Regen", "BBD LPF", "BBD BW",
        "BBD HPF", "Mod Depth", "Mod Rate", "Texture", "BBD Mix", "BBD Phase Flip", "PingPong Type", "L Offset",
        "R Offset", "BBD Sat", "BBD Lock2DAW", "BBD Rythm", "BBD Sub Div", "Noise SW.", "Noise", "BBD In",
        "BBD Out", "REV Power", "REV Lock2DAW", "Pre Delay", "REV Sub Div", "REV Rythm", "Damping", "Decay",
        "Diff 1", "Plate Size", "REV Sat", "Diff 2", "REV HPF", "REV BandWidth", "REV LPF", "REV In", "REV Mix",
        "REV Out", "Out", "Sat", "Mix", "Ducking Pos", "DKG Threshold", "DKG Rel", "DKG Atk", "DKG Knee",
        "DKG Ratio", "DKG Mode", "Module Order", "Processing Type", "Mix Type", "M. Out", "Reset", "BBD Type",
    };
}
