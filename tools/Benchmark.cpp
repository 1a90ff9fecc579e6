// Speed benchmark: one processor instance in this process, driven block by block as a host
// would. For each configuration it prints the real-time factor (seconds of audio per second of
// CPU time of the processing thread) and the process's peak memory.
//
//   k562bench [--seconds S] [--only NAME] [--rate HZ] [--block N]
//
// NAME picks the configurations whose name contains it ("everything", "parallel", "defaults",
// "reset" for the block after a Reset at 192 kHz, "editor" for the editor's openings only,
// "memory" for the memory of one instance per rate, "preset tree" for the editor's opening over
// a large Presets folder); --rate runs one sample rate only, --block one block size only. The peak
// memory is the process's high-water mark so far; the rates run in rising order, so a row's figure
// includes nothing of a higher rate.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "editor/PluginEditor.h"
#include "presets/MPresetManager.h"
#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"
#include "tools/FreshHome.h"

namespace
{
    double threadCpuSeconds()
    {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    double peakMemoryMegabytes()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;   // ru_maxrss is in kilobytes on Linux
    }

    // The resident memory now (not the high-water mark), from /proc.
    double residentMegabytes()
    {
        long pages = 0, resident = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return (double) resident * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    // Opens the editor and paints it once, as its first showing in a host does; the wall time of
    // both and the resident memory the open editor adds. Between the openings the image cache is
    // told to drop what nobody holds, as it does a few seconds after an editor closes: the second
    // opening shows that the artwork still decodes only once per process.
    void measureEditorOpenings (PluginProcessor& processor)
    {
        std::printf ("\n%-26s %12s %14s\n", "editor", "wall ms", "adds MB");
        for (const char* name : { "first opening", "second opening" })
        {
            const auto before = residentMegabytes();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            auto editor = std::make_unique<PluginEditor> (processor);
            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto wall = juce::Time::getMillisecondCounterHiRes() - start;
            const auto added = residentMegabytes() - before;
            std::printf ("%-26s %12.1f %14.1f   (%d x %d)\n", name, wall, added, picture.getWidth(), picture.getHeight());
            std::fflush (stdout);
            editor.reset();
            juce::ImageCache::releaseUnusedImages();
        }
    }

    struct Setting { const juce::String* id; float value; };

    struct Configuration
    {
        const char* name;
        std::vector<Setting> settings;
        bool isTarget;   // the configuration the speed and memory target is set for
    };

    void apply (PluginProcessor& processor, const std::vector<Setting>& settings)
    {
        for (const auto& s : settings)
            if (auto* p = processor.getParameters().getParameter (*s.id))
                p->setValueNotifyingHost (p->convertTo0to1 (s.value));
    }

    // Every parameter back to its default, so each configuration starts from the same place.
    void applyDefaults (PluginProcessor& processor)
    {
        for (const auto& id : processor.getParameterIds())
            if (auto* p = processor.getParameters().getParameter (id))
                p->setValueNotifyingHost (p->getDefaultValue());
    }

    struct Result
    {
        double realTimeFactor, cpuSeconds, peakMegabytes;
    };

    Result measure (PluginProcessor& processor, double rate, int blockSize, double seconds)
    {
        processor.prepareToPlay (rate, blockSize);

        // Noise at about -10 dBFS, made up front so only the processor is timed.
        juce::Random random (562);
        juce::AudioBuffer<float> source (2, (int) rate);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;
        auto runOneBlock = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, source, ch, position, blockSize);
            processor.processBlock (block, midi);
            position += blockSize;
            if (position + blockSize > source.getNumSamples())
                position = 0;
        };

        for (int i = 0; i < (int) (0.5 * rate) / blockSize; ++i)   // warm-up: caches, ramps
            runOneBlock();

        const auto numBlocks = (juce::int64) (seconds * rate) / blockSize;
        const double start = threadCpuSeconds();
        for (juce::int64 i = 0; i < numBlocks; ++i)
            runOneBlock();
        const double cpu = threadCpuSeconds() - start;

        const double audioSeconds = (double) (numBlocks * blockSize) / rate;
        return { cpu > 0.0 ? audioSeconds / cpu : 0.0, cpu, peakMemoryMegabytes() };
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    // A Reset mutes the delay section, which silences its lines (the ping-pong line holds 18 s)
    // at the start of the next block on the audio thread: that block must cost about what any
    // other does. Wall time of single blocks, so the medians of several Resets are compared.
    void measureBlockAfterReset (PluginProcessor& processor)
    {
        constexpr double rate = 192000.0;
        constexpr int blockSize = 512, resets = 25;
        applyDefaults (processor);
        processor.prepareToPlay (rate, blockSize);

        juce::Random random (562);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        auto timeOneBlock = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));
            const auto start = std::chrono::steady_clock::now();
            processor.processBlock (block, midi);
            return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        };

        auto* reset = processor.getParameters().getParameter (PluginIds::reset);
        std::vector<double> normal, afterReset;

        for (int i = 0; i < (int) rate / blockSize; ++i)     // one second: every line holds signal
            timeOneBlock();

        for (int r = 0; r < resets; ++r)
        {
            for (int i = 0; i < 20; ++i)
                normal.push_back (timeOneBlock());

            reset->setValueNotifyingHost (r % 2 == 0 ? 1.0f : 0.0f);     // any change restarts the mute
            afterReset.push_back (timeOneBlock());
        }

        const double blockMs = 1000.0 * blockSize / rate;
        const double after = median (afterReset), usual = median (normal);
        std::printf ("\nblock after a Reset, %.0f Hz, %d samples (lasting %.2f ms): %.3f ms, other blocks %.3f ms "
                     "(medians of %d): %s\n", rate, blockSize, blockMs, after, usual, resets,
                     after <= 0.5 * blockMs ? "met (<= half the block)" : "NOT met (<= half the block)");
    }

    // The editor's opening over a Presets folder of 10,000 folders, against an empty one: the
    // preset browser must not make a large tree of the user's own freeze the host. Each opening
    // is timed up to the point where the message loop has handled what the opening posted, since
    // a host runs that right after it; the median of five openings counts. The browser's first
    // showing in that editor, which lists the folders, is timed the same way, for information.
    void measureEditorWithLargePresetTree (PluginProcessor& processor)
    {
        const auto presets = processor.presetFiles.getFolder();
        juce::Array<juce::File> made;
        auto removeMade = [&made]
        {
            for (const auto& folder : made)
                folder.deleteRecursively();
            made.clear();
        };

        auto handlePosted = []
        {
            bool handled = false;
            juce::MessageManager::callAsync ([&handled] { handled = true; });
            while (! handled)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        };

        auto findManager = [] (juce::Component& top)
        {
            std::function<MPresetManager* (juce::Component&)> find = [&find] (juce::Component& c) -> MPresetManager*
            {
                if (auto* m = dynamic_cast<MPresetManager*> (&c))
                    return m;
                for (auto* child : c.getChildren())
                    if (auto* m = find (*child))
                        return m;
                return nullptr;
            };
            return find (top);
        };

        struct Times { double opening, browser; };
        auto openOnce = [&]
        {
            Times times {};
            auto start = juce::Time::getMillisecondCounterHiRes();
            auto editor = std::make_unique<PluginEditor> (processor);
            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            handlePosted();
            times.opening = juce::Time::getMillisecondCounterHiRes() - start;

            start = juce::Time::getMillisecondCounterHiRes();
            if (auto* manager = findManager (*editor))
                manager->toggleBrowser();
            const auto shown = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            handlePosted();
            times.browser = juce::Time::getMillisecondCounterHiRes() - start;
            return times;
        };

        auto medianOpening = [&openOnce]
        {
            openOnce();   // the artwork is decoded once per process: not part of the comparison
            std::vector<double> openings, browsers;
            for (int i = 0; i < 5; ++i)
            {
                const auto t = openOnce();
                openings.push_back (t.opening);
                browsers.push_back (t.browser);
            }
            return Times { median (openings), median (browsers) };
        };

        struct Shape { const char* name; int top, inner; };
        const Shape shapes[] = { { "empty Presets folder", 0, 0 },
                                 { "10,000 folders, flat", 10000, 0 },
                                 { "10,000 folders, 100 x 99", 100, 99 } };

        std::printf ("\n%-26s %12s %18s\n", "editor over preset tree", "wall ms", "browser shown ms");
        double empty = 0.0, worst = 0.0;
        for (const auto& shape : shapes)
        {
            removeMade();
            for (int i = 0; i < shape.top; ++i)
            {
                const auto folder = presets.getChildFile ("Folder " + juce::String (i));
                folder.createDirectory();
                made.add (folder);
                for (int j = 0; j < shape.inner; ++j)
                    folder.getChildFile ("Inner " + juce::String (j)).createDirectory();
            }

            const auto t = medianOpening();
            std::printf ("%-26s %12.1f %18.1f\n", shape.name, t.opening, t.browser);
            std::fflush (stdout);
            if (shape.top == 0)
                empty = t.opening;
            else
                worst = std::max (worst, t.opening);
        }
        removeMade();

        std::printf ("target, editor opening over 10,000 preset folders: %.1f ms more than over none (<= 200): %s\n",
                     worst - empty, worst - empty <= 200.0 ? "met" : "NOT met");
    }

    // One value of /proc/self/status ("VmRSS", "VmHWM") in megabytes, 0 when it cannot be read.
    double statusMegabytes (const char* field)
    {
        double megabytes = 0.0;
        if (auto* f = std::fopen ("/proc/self/status", "r"))
        {
            char line[256];
            const auto length = std::strlen (field);
            while (std::fgets (line, sizeof (line), f) != nullptr)
                if (std::strncmp (line, field, length) == 0 && line[length] == ':')
                    megabytes = std::atof (line + length + 1) / 1024.0;   // the value is in kB
            std::fclose (f);
        }
        return megabytes;
    }

    // Bytes the allocator has handed out and not taken back, touched or not.
    double allocatedMegabytes()
    {
        const auto info = ::mallinfo2();
        return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    }

    // The child's side of measureInstanceMemory: one instance built, prepared at the rate and run
    // for a second, in a process of its own so that no earlier instance's pages or freed heap
    // blur the figures. Prints "peak resident allocated" in MB added by the instance.
    int runInstanceMemoryChild (double rate)
    {
        const auto home = k562tools::useFreshHome ("k562bench-memory");
        int status = 0;
        {
            juce::ScopedJuceInitialiser_GUI juceInitialiser;

            // Writing 5 resets the high-water mark to the resident size now (Linux 4.0 on); where
            // that fails the peak is measured from the mark so far, an upper bound.
            if (auto* f = std::fopen ("/proc/self/clear_refs", "w"))
            {
                std::fputs ("5", f);
                std::fclose (f);
            }

            const double residentBefore = statusMegabytes ("VmRSS");
            const double allocatedBefore = allocatedMegabytes();

            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            std::unique_ptr<PluginProcessor> processor (dynamic_cast<PluginProcessor*> (createPluginFilter()));
            constexpr int blockSize = 512;
            processor->prepareToPlay (rate, blockSize);

            juce::Random random (562);
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            for (int i = 0; i < (int) rate / blockSize; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int s = 0; s < blockSize; ++s)
                        block.setSample (ch, s, 0.3f * (2.0f * random.nextFloat() - 1.0f));
                processor->processBlock (block, midi);
            }

            const double peak = statusMegabytes ("VmHWM") - residentBefore;
            const double resident = statusMegabytes ("VmRSS") - residentBefore;
            const double allocated = allocatedMegabytes() - allocatedBefore;
            std::printf ("%.1f %.1f %.1f\n", peak, resident, allocated);
            std::fflush (stdout);
            status = residentBefore > 0.0 ? 0 : 1;
        }
        juce::File (home).deleteRecursively();
        return status;
    }

    // Peak and resident memory of one instance per rate: each measured in a child process of
    // this program (see runInstanceMemoryChild); "allocated" counts reserved bytes never touched.
    void measureInstanceMemory (double onlyRate)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        std::printf ("\n%-26s %8s %10s %12s %13s\n", "memory of one instance", "rate", "peak MB", "resident MB", "allocated MB");

        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            if (onlyRate > 0.0 && rate != onlyRate)
                continue;

            juce::ChildProcess child;
            double peak = 0.0, resident = 0.0, allocated = 0.0;
            const bool started = child.start (juce::StringArray { self, "--instance-memory", juce::String (rate) },
                                              juce::ChildProcess::wantStdOut);
            const auto output = started ? child.readAllProcessOutput() : juce::String();
            const bool read = started && child.getExitCode() == 0
                              && std::sscanf (output.toRawUTF8(), "%lf %lf %lf", &peak, &resident, &allocated) == 3;

            if (read)
                std::printf ("%-26s %8.0f %10.1f %12.1f %13.1f\n", "", rate, peak, resident, allocated);
            else
                std::printf ("%-26s %8.0f   (the measuring process failed)\n", "", rate);
            std::fflush (stdout);
        }
    }
}

int main (int argc, char** argv)
{
    if (argc == 3 && std::string (argv[1]) == "--instance-memory")
        return runInstanceMemoryChild (std::atof (argv[2]));

    // The processor applies its Default preset in the documents folder: keep it away from the real one.
    const auto home = k562tools::useFreshHome ("k562bench");

    double seconds = 10.0, onlyRate = 0.0;
    int onlyBlock = 0;
    std::string only;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof (argv[++i]);
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--rate" && i + 1 < argc)
            onlyRate = std::atof (argv[++i]);
        else if (arg == "--block" && i + 1 < argc)
            onlyBlock = std::atoi (argv[++i]);
        else
        {
            std::fprintf (stderr, "usage: k562bench [--seconds S] [--only NAME] [--rate HZ] [--block N]\n");
            return 1;
        }
    }

    if (! (seconds > 0.0))
    {
        std::fprintf (stderr, "--seconds needs a positive number\n");
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        std::unique_ptr<PluginProcessor> processor (dynamic_cast<PluginProcessor*> (createPluginFilter()));

        // Both sections start muted and come back on their own timers: let them, so the
        // feedback paths run as in a session.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1300);

        using namespace PluginIds;
        const std::vector<Setting> everything {
            { &oversampling, 1 }, { &bbdPower, 1 }, { &revPower, 1 }, { &duckingMode, 1 },
            { &bbdSat, 5 }, { &revSat, 5 }, { &outSat, 5 }, { &regen, 5 }, { &decay, 6 },
        };
        auto withParallel = everything;
        withParallel.push_back ({ &processingType, 1 });

        const Configuration configurations[] = {
            { "defaults", {}, false },
            { "everything on, series", everything, true },
            { "everything on, parallel", withParallel, false },
        };

        std::printf ("K562 benchmark: %.1f s of stereo noise per row, one instance, CPU time of the processing thread\n\n", seconds);
        std::printf ("%-26s %8s %6s %12s %10s %10s\n", "configuration", "rate", "block", "x real time", "CPU s", "peak MB");

        double targetFactor = -1.0, targetMemory = 0.0, defaultsFactor = -1.0;
        // Rates in rising order, so the memory of a row is not raised by a higher rate before it.
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            if (onlyRate > 0.0 && rate != onlyRate)
                continue;

            for (const auto& configuration : configurations)
            {
                if (! only.empty() && std::string (configuration.name).find (only) == std::string::npos)
                    continue;

                for (int blockSize : { 64, 512 })
                {
                    if (onlyBlock > 0 && blockSize != onlyBlock)
                        continue;

                    applyDefaults (*processor);
                    apply (*processor, configuration.settings);
                    const auto r = measure (*processor, rate, blockSize, seconds);
                    std::printf ("%-26s %8.0f %6d %12.1f %10.3f %10.1f\n", configuration.name, rate, blockSize,
                                 r.realTimeFactor, r.cpuSeconds, r.peakMegabytes);
                    std::fflush (stdout);

                    if (configuration.settings.empty() && rate == 48000.0)
                        if (defaultsFactor < 0.0 || r.realTimeFactor < defaultsFactor)
                            defaultsFactor = r.realTimeFactor;

                    if (configuration.isTarget && rate == 48000.0)
                        if (targetFactor < 0.0 || r.realTimeFactor < targetFactor)
                        {
                            targetFactor = r.realTimeFactor;
                            targetMemory = r.peakMegabytes;
                        }
                }
            }
        }

        if (only.empty() || std::string ("reset").find (only) != std::string::npos)
            if (onlyRate <= 0.0 || onlyRate == 192000.0)
                measureBlockAfterReset (*processor);

        if (targetFactor >= 0.0)
        {
            const bool met = targetFactor >= 50.0 && targetMemory <= 64.0;
            std::printf ("\ntarget, 48 kHz everything on (series), slower block size: %.1f x real time (>= 50), %.1f MB (<= 64): %s\n",
                         targetFactor, targetMemory, met ? "met" : "NOT met");
        }

        if (defaultsFactor >= 0.0)
            std::printf ("%starget, 48 kHz defaults, slower block size: %.1f x real time (>= 60): %s\n",
                         targetFactor >= 0.0 ? "" : "\n", defaultsFactor, defaultsFactor >= 60.0 ? "met" : "NOT met");

        if (only.empty() || std::string ("memory").find (only) != std::string::npos)
            measureInstanceMemory (onlyRate);

        if (only.empty() || std::string ("editor").find (only) != std::string::npos)
            measureEditorOpenings (*processor);

        if (only.empty() || std::string ("preset tree").find (only) != std::string::npos)
            measureEditorWithLargePresetTree (*processor);
    }

    juce::File (home).deleteRecursively();
    return 0;
}
