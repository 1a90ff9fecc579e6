/*
 * Gives the processor, its state tree and its value texts one shared set of constant strings and
 * choice lists. The ids are matched as text, both when the processor asks JUCE for a parameter and
 * when it searches the state tree, where node type and id together select a node. If an id
 * changed, older states would no longer match it, and restoreState would silently keep that
 * parameter's current value.
 */
#pragma once

#include <juce_core/juce_core.h>

// Every identifier of the plug-in, spelled once. Saved states and preset files store these ids,
// so their spelling (including "paralel", "rythm", "thrshld" and the one upper-case "R") is fixed.
namespace PluginIds
{
    // Product and file constants
    inline const juce::String productName         { "K562 Talven Drosk" };
    // Passed to the parameter tree as the type of its root node, so it becomes the root tag of the
    // saved XML and is part of the state format, not just a label.
    inline const juce::String modelName           { "K562" };
    inline const juce::String presetFileExtension { ".K562Preset" };
    inline const juce::String makerName           { "Quorvane" };
    inline const juce::String defaultPresetName   { "Default" };

    // Node types of the state tree
    inline const juce::String PARAM { "PARAM" };
    // setStateValue creates a node of the given type when none matches, so these values need no
    // registration. They live in the same tree as the parameters and are saved with them.
    inline const juce::String EXTRA { "EXTRA" };

    // State values (EXTRA nodes)
    inline const juce::String version          { "qv_k562_version" };
    inline const juce::String redDotState      { "qv_k562_reddotstate" };
    inline const juce::String width            { "qv_k562_width" };
    inline const juce::String height           { "qv_k562_height" };
    inline const juce::String presetName       { "qv_k562_presetname" };
    inline const juce::String ioMeterMode      { "qv_k562_iometermode_btn" };
    // With 0 the clock rate reads in bpm and with 1 in ms, Shift swapping the two; 120 bpm shows
    // as 60000 / 120 = 500 ms. If the node is absent, the invalidTree text converts to the integer
    // 0, which selects bpm.
    inline const juce::String clockRateUnit    { "qv_k562_clockrateunit_btn" };

    // Text held by a state value that does not exist
    inline const juce::String invalidTree { "Invalid Tree!!" };

    // Choice lists
    inline const juce::StringArray subDivisionNames     { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    // The position is the value: entryOf shows 0 as DLY and 3 as OUT, so reordering would relabel
    // existing settings. The list above is tied in the same way to the factors in
    // subDivisionFactor, where index 0 (1/1) gives 4, index 2 (1/4) gives 1 and index 6 (1/64)
    // gives 0.0625.
    inline const juce::StringArray duckingPositionNames { "DLY", "REV", "D+R", "OUT" };

    // Parameter ids, in header order
    inline const juce::String infoDump        { "qv_k562_infodump_btn" };
    // The host receives this parameter through getBypassParameter. Together with reset it is left
    // out when prepare replays the current values through dispatch.
    inline const juce::String bypass          { "qv_k562_bypass_btn" };
    inline const juce::String polarity        { "qv_k562_pol_btn" };
    inline const juce::String oversampling    { "qv_k562_os_btn" };
    inline const juce::String bbdPower        { "qv_k562_k571power_btn" };
    // The upper-case letter matters: findStateNode ignores case, but JUCE's parameter lookup does
    // not.
    inline const juce::String clockRate       { "qv_k562_k571clockRate_sldr" };
    inline const juce::String regen           { "qv_k562_k571regen_sldr" };
    inline const juce::String bbdLpf          { "qv_k562_k571lpf_sldr" };
    inline const juce::String bbdBw           { "qv_k562_k571bw_sldr" };
    inline const juce::String bbdHpf          { "qv_k562_k571hpf_sldr" };
    inline const juce::String modDepth        { "qv_k562_k571modepth_sldr" };
    inline const juce::String modRate         { "qv_k562_k571modrate_sldr" };
    inline const juce::String texture         { "qv_k562_k571bbd_sldr" };
    inline const juce::String bbdMix          { "qv_k562_k571mix_sldr" };
    inline const juce::String bbdPhase        { "qv_k562_k571phase_btn" };
    inline const juce::String pingPongType    { "qv_k562_k571pptype_sldr" };
    inline const juce::String offsetL         { "qv_k562_k571offsetl_sldr" };
    inline const juce::String offsetR         { "qv_k562_k571offsetr_sldr" };
    inline const juce::String bbdSat          { "qv_k562_k571sat_sldr" };
    inline const juce::String bbdLockToDaw    { "qv_k562_k571locktodaw_btn" };
    inline const juce::String bbdRythm        { "qv_k562_k571rythm_sldr" };
    inline const juce::String bbdTimeSign     { "qv_k562_k571timesign_box" };
    // Level comes before switch here, while ParamSlot has the switch first. The two orders also
    // differ for bbdType and preDelay, so a position in this list is not a slot index.
    inline const juce::String noiseLevel      { "qv_k562_k571bbdnoise_sldr" };
    inline const juce::String noiseSwitch     { "qv_k562_k571bbdnoise_btn" };
    inline const juce::String bbdInput        { "qv_k562_k571input_sldr" };
    inline const juce::String bbdOutput       { "qv_k562_k571output_sldr" };
    inline const juce::String bbdType         { "qv_k562_k571bbdtype_sldr" };
    inline const juce::String revPower        { "qv_k562_k573power_btn" };
    inline const juce::String preDelay        { "qv_k562_k573predelay_sldr" };
    inline const juce::String revLockToDaw    { "qv_k562_k573locktodaw_btn" };
    inline const juce::String revTimeSign     { "qv_k562_k573timesign_box" };
    inline const juce::String revRythm        { "qv_k562_k573rythm_sldr" };
    inline const juce::String damping         { "qv_k562_k573damping_sldr" };
    inline const juce::String decay           { "qv_k562_k573decay_sldr" };
    inline const juce::String diffOne         { "qv_k562_k573diffone_sldr" };
    inline const juce::String plateSize       { "qv_k562_k573platesize_sldr" };
    inline const juce::String revSat          { "qv_k562_k573sat_sldr" };
    inline const juce::String diffTwo         { "qv_k562_k573difftwo_sldr" };
    inline const juce::String revHpf          { "qv_k562_k573hpf_sldr" };
    inline const juce::String revBandwidth    { "qv_k562_k573bandwidth_sldr" };
    inline const juce::String revLpf          { "qv_k562_k573lpf_sldr" };
    inline const juce::String revInput        { "qv_k562_k573input_sldr" };
    inline const juce::String revMix          { "qv_k562_k573mix_sldr" };
    inline const juce::String revOutput       { "qv_k562_k573output_sldr" };
    inline const juce::String outGain         { "qv_k562_k578output_sldr" };
    inline const juce::String outSat          { "qv_k562_k578inputsat_sldr" };
    inline const juce::String outMix          { "qv_k562_k578mix_sldr" };
    inline const juce::String duckingPos      { "qv_k562_duckingpos_box" };
    inline const juce::String duckingThreshold{ "qv_k562_duckingthrshld_sldr" };
    inline const juce::String duckingRelease  { "qv_k562_duckingrel_sldr" };
    inline const juce::String duckingAttack   { "qv_k562_duckingatt_sldr" };
    inline const juce::String duckingKnee     { "qv_k562_duckingknee_sldr" };
    inline const juce::String duckingRatio    { "qv_k562_duckingratio_sldr" };
    inline const juce::String duckingMode     { "qv_k562_duckingmode_sldr" };
    inline const juce::String moduleOrder     { "qv_k562_moduleorder_btn" };
    inline const juce::String processingType  { "qv_k562_paralel_btn" };
    // Outside AAX no parameter has this id and JUCE's lookups return null, so code that fetches it
    // must test the pointer first.
    inline const juce::String gainReduction   { "qv_k562_gainreduction_val" };
    inline const juce::String mixType         { "qv_k562_mixtype_sldr" };
    // Held in dB and converted by decibelsToGain: -20 gives 0.1, and -100 or less gives exactly 0.
    inline const juce::String mainOut         { "qv_k562_mainout_sldr" };
    inline const juce::String reset           { "qv_k562_reset_btn" };
}
