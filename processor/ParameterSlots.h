#pragma once

// Slots of the processor's parameter values, in the order in which the parameters are created.
// GR exists only under AAX, but keeps its slot in every build so the indices never shift.
namespace ParamSlot
{
    enum Index
    {
        infoDump, bypass, polarity, oversampling, bbdPower, clockRate, regen, bbdLpf, bbdBw, bbdHpf,
        modDepth, modRate, texture, bbdMix, bbdPhase, pingPongType, offsetL, offsetR, bbdSat,
        bbdLockToDaw, bbdRythm, bbdTimeSign, noiseSwitch, noiseLevel, bbdInput, bbdOutput,
        revPower, revLockToDaw, preDelay, revTimeSign, revRythm, damping, decay, diffOne, plateSize,
        revSat, diffTwo, revHpf, revBandwidth, revLpf, revInput, revMix, revOutput,
        outGain, outSat, outMix, duckingPos, duckingThreshold, duckingRelease, duckingAttack,
        duckingKnee, duckingRatio, duckingMode, moduleOrder, processingType, gainReduction,
        mixType, mainOut, reset, bbdType,
        count
    };
}

// Indices of the per-control enable switches.
namespace ControlSwitch
{
    enum Index
    {
        offsetL, offsetR, texture, modDepth, bbdSat, bbdLpf, bbdHpf, bbdBw,
        preDelay, damping, revSat, revLpf, revHpf, revBandwidth, outSat,
        count
    };
}
