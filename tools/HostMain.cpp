// k562host: loads the built VST3 module the way a DAW does and processes audio through it.
//
//   k562host info BUNDLE
//   k562host render BUNDLE [IN.wav] OUT.wav [--set "Name=text" ...] [--rate HZ] [--block N]
//                   [--tempo BPM] [--seconds S]
//   k562host state save BUNDLE OUT.state [--set "Name=text" ...]
//   k562host state load BUNDLE IN.state
//   k562host editor-memory BUNDLE
//
// Every mistake gets a one-line error and exit code 1; nothing is written on failure.
#include "ResidentMemory.h"
#include "VstHost.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace
{
    // One set of options serves all commands, so a command ignores the ones it has no use for. A
    // negative seconds means the flag was not given; render then picks 4 s of tail for a file or 6
    // s of test signal.
    struct Options
    {
        juce::StringArray positional;
        juce::StringArray assignments;
        double rate = 48000.0;
        int block = 512;
        double tempo = 120.0;
        double seconds = -1.0;
    };

    // Thrown by the helpers and commands below and caught in main, so the plug-in and any
    // temporary file are destroyed on the way out, while JUCE is still running.
    struct Failure { juce::String message; };

    // getDoubleValue stops at the first character it cannot use, so "120bpm" would pass as 120;
    // the character check refuses such text first. Both limits are inclusive.
    double parseNumber (const juce::String& flag, const juce::String& text, double minimum, double maximum)
    {
        const auto trimmed = text.trim();
        const bool looksNumeric = trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.+-eE");
        const double value = trimmed.getDoubleValue();
        if (! looksNumeric || ! std::isfinite (value) || value < minimum || value > maximum)
            throw Failure { "bad number \"" + text + "\" for " + flag };
        return value;
    }

    // Flags and positional arguments may be mixed in any order. A repeated flag keeps its last
    // value, except --set, which collects all of its values in the order given.
    Options parseOptions (const juce::StringArray& args, int first)
    {
        Options options;
        for (int i = first; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // Moves the loop's own index on, so the value is not visited again as a positional
            // argument. It takes the next argument whatever it looks like, even one that starts
            // with "--".
            auto valueOf = [&] () -> juce::String
            {
                if (i + 1 >= args.size())
                    throw Failure { "missing value after " + arg };
                return args[++i];
            };

            if (arg == "--set")          options.assignments.add (valueOf());
            else if (arg == "--rate")    options.rate = parseNumber (arg, valueOf(), 8000.0, 384000.0);
            else if (arg == "--block")   options.block = (int) parseNumber (arg, valueOf(), 1.0, 65536.0);
            else if (arg == "--tempo")   options.tempo = parseNumber (arg, valueOf(), 1.0, 10000.0);
            else if (arg == "--seconds") options.seconds = parseNumber (arg, valueOf(), 0.001, 3600.0);
            else if (arg.startsWith ("--")) throw Failure { "unknown option " + arg };
            else                         options.positional.add (arg);
        }
        return options;
    }

    // Turns the error text of loadPlugin into a Failure, so callers get a prepared instance or
    // none at all. They declare the format manager before the plug-in, so that the plug-in is
    // destroyed first.
    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& formats, const juce::String& bundle,
                                                     double rate, int block)
    {
        auto loaded = vsthost::loadPlugin (formats, bundle, rate, block);
        if (loaded.instance == nullptr)
            throw Failure { loaded.error };
        return std::move (loaded.instance);
    }

    // Settings are applied in the order given, so the last one wins for a repeated name. The first
    // bad one ends the command, before render or state save has written its file.
    void applyAssignments (juce::AudioProcessor& plugin, const juce::StringArray& assignments)
    {
        for (const auto& assignment : assignments)
        {
            juce::String name, text;
            if (! vsthost::splitAssignment (assignment, name, text))
                throw Failure { "bad --set \"" + assignment + "\", expected \"Name=text\"" };

            // An empty string means success.
            const auto error = vsthost::setParameterFromText (plugin, name, text);
            if (error.isNotEmpty())
                throw Failure { error };
        }
    }

    juce::String describeLayout (const juce::AudioProcessor::BusesLayout& layout)
    {
        return layout.getMainInputChannelSet().getDescription() + " in, "
             + layout.getMainOutputChannelSet().getDescription() + " out";
    }

    void info (const Options& options)
    {
        if (options.positional.size() != 1)
            throw Failure { "usage: k562host info BUNDLE" };

        juce::AudioPluginFormatManager formats;
        auto plugin = load (formats, options.positional[0], options.rate, options.block);
        const auto description = plugin->getPluginDescription();

        // Latency and tail are read while the plug-in is still prepared from loading, so they
        // belong to the --rate and --block in use.
        std::cout << "name:      " << description.name << "\n"
                  << "vendor:    " << description.manufacturerName << "\n"
                  << "version:   " << description.version << "\n"
                  << "category:  " << description.category << "\n"
                  << "latency:   " << plugin->getLatencySamples() << " samples\n"
                  << "tail:      " << plugin->getTailLengthSeconds() << " s\n"
                  << "layout:    " << describeLayout (plugin->getBusesLayout()) << "\n";

        // A VST3 plug-in answers layout queries only while it is not active.
        plugin->releaseResources();
        using Set = juce::AudioChannelSet;
        // Pairs of input and output; the third, for example, asks for stereo in and mono out. The
        // loop only asks about each layout and never applies one.
        const std::pair<Set, Set> candidates[] = { { Set::mono(), Set::mono() }, { Set::stereo(), Set::stereo() },
                                                   { Set::stereo(), Set::mono() }, { Set::mono(), Set::stereo() },
                                                   { Set::create5point1(), Set::create5point1() } };
        for (const auto& [in, out] : candidates)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            std::cout << "  " << describeLayout (layout) << ": "
                      << (plugin->checkBusesLayoutSupported (layout) ? "accepted" : "refused") << "\n";
        }

        std::cout << "parameters (" << plugin->getParameters().size() << "):\n";
        for (const auto& line : vsthost::describeParameters (*plugin))
            std::cout << "  " << line << "\n";
    }

    // The arguments, the output folder and the input file are checked before the plug-in is
    // loaded, so a mistyped path fails early. The output is written only after the whole buffer
    // has been processed.
    void render (const Options& options)
    {
        const auto& args = options.positional;
        if (args.size() < 2 || args.size() > 3)
            throw Failure { "usage: k562host render BUNDLE [IN.wav] OUT.wav [--set \"Name=text\"] [--rate HZ] [--block N] [--tempo BPM] [--seconds S]" };

        // The last argument is the output in both forms; with three arguments the middle one is
        // the input. getChildFile returns an absolute path unchanged and resolves a relative one
        // against the working directory.
        const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (args[args.size() - 1]);
        if (! output.getParentDirectory().isDirectory())
            throw Failure { "no such folder " + output.getParentDirectory().getFullPathName() };

        // readWav replaces this with the file's own rate, so --rate matters only for the test
        // signal. Nothing is resampled: the plug-in is loaded at whichever rate results.
        double rate = options.rate;
        juce::AudioBuffer<float> audio;
        if (args.size() == 3)
        {
            juce::String error;
            if (! vsthost::readWav (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]), audio, rate, error))
                throw Failure { error };

            // Room for the tails after the input.
            const int tail = (int) (rate * (options.seconds > 0 ? options.seconds : 4.0));
            // The two flags keep the input and clear the added part. A 2 s file at 48000 Hz with
            // the default tail grows from 96000 to 288000 samples. With an input file, --seconds
            // is therefore the extra time, not the total.
            audio.setSize (2, audio.getNumSamples() + tail, true, true);
        }
        else
        {
            // Here --seconds is the whole length, and no tail is added to it.
            audio = vsthost::makeTestSignal (rate, options.seconds > 0 ? options.seconds : 6.0);
        }

        juce::AudioPluginFormatManager formats;
        auto plugin = load (formats, args[0], rate, options.block);
        applyAssignments (*plugin, options.assignments);

        // Re-prepare so the settings reach the module before the first block, as after a project load.
        plugin->releaseResources();
        plugin->prepareToPlay (rate, options.block);

        // A DAW's message thread runs between loading and playing: the plug-in's recovery timers
        // bring the muted feedback paths back meanwhile.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

        vsthost::TempoPlayHead playHead (options.tempo);
        // Overwrites audio with the plug-in's output. Latency is not compensated: the output stays
        // late by that many samples, which is why the count is printed below.
        vsthost::processInBlocks (*plugin, audio, options.block, &playHead);
        plugin->releaseResources();

        juce::String error;
        if (! vsthost::writeWav (output, audio, rate, error))
            throw Failure { error };

        // The printed time includes the added tail: 288000 samples at 48000 Hz give 6.00 s.
        std::cout << "rendered " << juce::String (audio.getNumSamples() / rate, 2) << " s at " << rate
                  << " Hz through " << plugin->getName() << " (latency " << plugin->getLatencySamples()
                  << " samples) to " << output.getFullPathName() << "\n";
    }

    // What a host pays that only asks whether there is an editor: JUCE's VST3 host creates a view
    // and releases it to answer hasEditor(). One line per step, "name MB", for the benchmark.
    void editorMemory (const Options& options)
    {
        if (options.positional.size() != 1)
            throw Failure { "usage: k562host editor-memory BUNDLE" };

        juce::AudioPluginFormatManager formats;
        // Keeps each instance alive, so the memory of all of them adds up until clear() below.
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
        // Runs the message loop for 50 ms before measuring, so work the plug-in has posted counts
        // in the memory figure. The caller works out the time before the call, so those 50 ms are
        // not part of it. Steps that are not timed pass 0.0.
        const auto step = [] (const char* name, double ms)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            std::printf ("%s %.1f %.1f\n", name, k562tools::residentMegabytes(), ms);
            // Lets a program reading through a pipe see each step as it ends, even if a later one
            // crashes.
            std::fflush (stdout);
        };

        plugins.push_back (load (formats, options.positional[0], options.rate, options.block));
        step ("loaded", 0.0);

        // Taken after the message loop of the step before, so only the hasEditor() call is timed.
        auto start = juce::Time::getMillisecondCounterHiRes();
        const bool hasEditor = plugins.back()->hasEditor();
        step ("hasEditor", juce::Time::getMillisecondCounterHiRes() - start);
        if (! hasEditor)
            throw Failure { "the plug-in says it has no editor" };

        // Starts at 1 because one instance is already loaded; seven more make the eight of the
        // step's name.
        for (int i = 1; i < 8; ++i)
        {
            plugins.push_back (load (formats, options.positional[0], options.rate, options.block));
            // The answer is not needed, only the memory that asking costs.
            plugins.back()->hasEditor();
        }
        step ("eight-asked", 0.0);

        // The format manager outlives this, so the last figure shows what stays resident once the
        // instances are gone.
        plugins.clear();
        step ("all-deleted", 0.0);
    }

    // The positional arguments are the action, the bundle and the state file, in that order. The
    // plug-in is loaded for both actions before the file is touched.
    void state (const Options& options)
    {
        const auto& args = options.positional;
        if (args.size() != 3 || (args[0] != "save" && args[0] != "load"))
            throw Failure { "usage: k562host state save|load BUNDLE FILE [--set \"Name=text\" ...]" };

        juce::AudioPluginFormatManager formats;
        auto plugin = load (formats, args[1], options.rate, options.block);
        const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);

        if (args[0] == "save")
        {
            applyAssignments (*plugin, options.assignments);
            const auto chunk = vsthost::getState (*plugin);
            // The data goes to a temporary file beside the target and replaces it only when
            // completely written, so a failed save leaves an older state file as it was. The
            // conditions run from left to right, which keeps that order.
            juce::TemporaryFile temporary (file);
            if (! file.getParentDirectory().isDirectory() || ! temporary.getFile().replaceWithData (chunk.getData(), chunk.getSize())
                || ! temporary.overwriteTargetFileWithTemporary())
                throw Failure { "cannot write " + file.getFullPathName() };

            std::cout << "saved " << chunk.getSize() << " bytes of state to " << file.getFullPathName() << "\n";
            return;
        }

        juce::MemoryBlock chunk;
        if (! file.existsAsFile() || ! file.loadFileAsData (chunk))
            throw Failure { "cannot read " + file.getFullPathName() };

        // Refused rather than ignored, and before setState, so that nobody takes the printed
        // values for the result of their --set.
        if (! options.assignments.isEmpty())
            throw Failure { "--set is not used with state load" };

        // setState reports no result, so the parameter list below is how a user sees what the
        // state did.
        vsthost::setState (*plugin, chunk);
        std::cout << "loaded " << chunk.getSize() << " bytes of state from " << file.getFullPathName() << "\n";
        for (auto* p : plugin->getParameters())
            std::cout << "  " << p->getName (64).paddedRight (' ', 16) << "  " << p->getCurrentValueAsText() << "\n";
    }
}

int main (int argc, char* argv[])
{
    // Makes this thread the message thread, which the runDispatchLoopUntil calls in render and
    // editorMemory rely on. It stands outside the try block so that it outlives every plug-in,
    // also when a Failure is thrown.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        if (args.isEmpty())
            throw Failure { "usage: k562host info|render|state|editor-memory ..." };

        const auto command = args[0];
        // Options are parsed before the command is recognised, so a bad option is reported ahead
        // of an unknown command.
        const auto options = parseOptions (args, 1);

        if (command == "info")        info (options);
        else if (command == "render") render (options);
        else if (command == "state")  state (options);
        else if (command == "editor-memory") editorMemory (options);
        else throw Failure { "unknown command \"" + command + "\"" };
    }
    catch (const Failure& failure)
    {
        // Errors go to stderr, which leaves stdout to the results that scripts read.
        std::cerr << "k562host: " << failure.message << std::endl;
        return 1;
    }

    return 0;
}
