// Speed benchmark: one processor instance in this process, driven block by block as a host
// would. For each configuration it prints the real-time factor (seconds of audio per second of
// CPU time of the processing thread) and the process's peak memory.
//
//   k562bench [--seconds S] [--only NAME] [--rate HZ] [--block N]
//
// NAME picks the configurations whose name contains it ("everything", "parallel", "defaults",
// "reset" for the block after a Reset at 192 kHz, "memory" for the memory of one instance per
// rate, "preset tree" for the editor's opening over a large Presets folder, "editor" for the
// editor's costs only: openings, eight open editors, a host's hasEditor() and, with a display, the
// message thread's load; "message-thread" for that load alone); --rate runs one sample rate only,
// --block one block size only. The peak memory is the process's high-water mark so far; the rates
// run in rising order, so a row's figure includes nothing of a higher rate.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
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
#include "tools/ResidentMemory.h"
#include <X11/Xlib.h>

namespace
{
    double threadCpuSeconds()
    {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    // The calling thread's CPU time in the kernel, and how often it went to sleep.
    struct KernelShare { double systemSeconds; long wakeups; };
    KernelShare threadKernelShare()
    {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        return { (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6, usage.ru_nvcsw };
    }

    double peakMemoryMegabytes()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss / 1024.0;   // ru_maxrss is in kilobytes on Linux
    }

    // ---- The editor's cost -------------------------------------------------------------------
    // Every figure is the resident memory (not the high-water mark) before and after, and wall
    // time where it says so. "Opening" is what a host's first showing does: the editor is built
    // and painted once.

    double millisecondsSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

    void settleMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    std::unique_ptr<PluginEditor> openAndPaint (PluginProcessor& processor)
    {
        auto editor = std::make_unique<PluginEditor> (processor);
        juce::Image picture (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (picture);
        editor->paintEntireComponent (g, false);
        return editor;
    }

    // A host that only asks whether there is an editor: JUCE's VST3 host answers hasEditor() by
    // creating a view and releasing it, and the VST3 client builds the editor for that view.
    // Measured through the built module in JUCE's own VST3 host (k562host, a process of its own,
    // so nothing this process has decoded already hides the cost).
    // What the editor figures are held against.
    struct EditorFigures
    {
        double firstOpeningMs = -1.0, firstOpeningMb = -1.0, hasEditorMb = -1.0, messageThreadShare = -1.0;
    };

    void measureHasEditorThroughHost (EditorFigures& figures)
    {
       #if defined (K562_HOST_TOOL) && defined (K562_VST3_BUNDLE)
        juce::ChildProcess host;
        if (! host.start (juce::StringArray { K562_HOST_TOOL, "editor-memory", K562_VST3_BUNDLE }))
        {
            std::printf ("hasEditor() through the VST3 host: cannot start %s\n", K562_HOST_TOOL);
            return;
        }
        std::map<juce::String, std::pair<double, double>> steps;   // MB, ms
        for (const auto& line : juce::StringArray::fromLines (host.readAllProcessOutput()))
        {
            const auto words = juce::StringArray::fromTokens (line, " ", "");
            if (words.size() == 3)
                steps[words[0]] = { words[1].getDoubleValue(), words[2].getDoubleValue() };
        }
        if (steps.count ("loaded") == 0 || steps.count ("hasEditor") == 0)
        {
            std::printf ("hasEditor() through the VST3 host: no figures from %s\n", K562_HOST_TOOL);
            return;
        }
        const auto loaded = steps["loaded"].first;
        figures.hasEditorMb = steps["hasEditor"].first - loaded;
        std::printf ("%-34s %10.1f %10.1f   (one instance loaded and prepared: %.1f MB)\n", "hasEditor() in JUCE's VST3 host",
                     steps["hasEditor"].second, steps["hasEditor"].first - loaded, loaded);
        std::printf ("%-34s %10s %10.1f   (8 instances asked, then all deleted: %.1f MB)\n", "  left after deleting 8 instances", "",
                     steps["all-deleted"].first - loaded, steps["eight-asked"].first - loaded);
       #endif
    }

    // First and second opening of one instance's editor.
    void measureEditorOpenings (PluginProcessor& processor, EditorFigures& figures)
    {
        for (const char* name : { "first opening", "second opening" })
        {
            settleMessages();
            const auto before = k562tools::residentMegabytes();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            auto editor = openAndPaint (processor);
            const auto wall = millisecondsSince (start);
            const auto added = k562tools::residentMegabytes() - before;
            std::printf ("%-34s %10.1f %10.1f   (%d x %d)\n", name, wall, added, editor->getWidth(), editor->getHeight());
            if (figures.firstOpeningMs < 0.0)
            {
                figures.firstOpeningMs = wall;
                figures.firstOpeningMb = added;
            }
            std::fflush (stdout);
            editor.reset();
        }
    }

    // A project of eight instances with all their editors open, then closed.
    void measureEightEditors()
    {
        std::vector<std::unique_ptr<PluginProcessor>> processors;
        for (int i = 0; i < 8; ++i)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            processors.emplace_back (dynamic_cast<PluginProcessor*> (createPluginFilter()));
            processors.back()->prepareToPlay (48000.0, 512);
        }
        settleMessages();

        const auto before = k562tools::residentMegabytes();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::vector<std::unique_ptr<PluginEditor>> editors;
        for (auto& p : processors)
            editors.push_back (openAndPaint (*p));
        const auto wall = millisecondsSince (start);
        settleMessages();
        std::printf ("%-34s %10.1f %10.1f\n", "8 instances, editors open", wall, k562tools::residentMegabytes() - before);

        editors.clear();
        // The image cache lets go of what nobody holds a few seconds later; give it that time.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (6000);
        std::printf ("%-34s %10s %10.1f\n", "  left after the 8 editors closed", "", k562tools::residentMegabytes() - before);
        std::fflush (stdout);
    }

    // The open editor's own cost on the message thread: a real window, audio running on a
    // thread of its own in real time, 10 s of the message loop as a host runs it. The CPU time
    // of the message thread (painting included), as a share of one core.
    void measureMessageThreadLoad (PluginProcessor& processor, EditorFigures& figures)
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            std::printf ("%-34s needs a display: run under xvfb-run\n", "message thread, editor open");
            return;
        }

        // Like a host, which owns the X error handling: without a window manager some window
        // hints name atoms that do not exist, and Xlib's default handler would end the process.
        ::XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

        processor.prepareToPlay (48000.0, 512);
        std::atomic<bool> stop { false };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (562);
            auto next = std::chrono::steady_clock::now();
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        block.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));
                processor.processBlock (block, midi);
                next += std::chrono::microseconds (512 * 1000000 / 48000);
                std::this_thread::sleep_until (next);
            }
        });

        auto editor = std::make_unique<PluginEditor> (processor);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);   // first paint, settling

        // The message loop a host runs, which sleeps until an event or a timer is due (JUCE's
        // runDispatchLoopUntil polls every millisecond, a cost no host has). It can run only
        // once in a process, so this is the last figure taken.
        constexpr double seconds = 10.0;
        const double cpuStart = threadCpuSeconds();
        const auto kernelStart = threadKernelShare();
        juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        const double share = (threadCpuSeconds() - cpuStart) / seconds;
        const auto kernelEnd = threadKernelShare();

        editor.reset();
        stop = true;
        audio.join();
        figures.messageThreadShare = share;
        std::printf ("%-34s %9.1f %% of one core over %.0f s (real window, audio running)\n",
                     "message thread, editor open", 100.0 * share, seconds);
        std::printf ("%-34s %9.1f %% in the kernel, %.0f wake-ups a second\n", "",
                     100.0 * (kernelEnd.systemSeconds - kernelStart.systemSeconds) / seconds,
                     (double) (kernelEnd.wakeups - kernelStart.wakeups) / seconds);
        std::fflush (stdout);
    }

    void printEditorTargets (const EditorFigures& f)
    {
        const bool opening = f.firstOpeningMs >= 0.0 && f.firstOpeningMs < 300.0 && f.firstOpeningMb < 60.0;
        const bool hasEditor = f.hasEditorMb >= 0.0 && f.hasEditorMb < 5.0;
        const bool thread = f.messageThreadShare >= 0.0 && f.messageThreadShare < 0.05;
        std::printf ("\ntarget, editor: first opening %.0f ms (< 300) and %.1f MB (< 60): %s; hasEditor() alone %.1f MB (< 5): %s; "
                     "message thread %.1f %% (< 5): %s\n",
                     f.firstOpeningMs, f.firstOpeningMb, opening ? "met" : "NOT met", f.hasEditorMb, hasEditor ? "met" : "NOT met",
                     100.0 * f.messageThreadShare, f.messageThreadShare < 0.0 ? "not measured" : (thread ? "met" : "NOT met"));
    }

    void measureEditor (PluginProcessor& processor)
    {
        EditorFigures figures;
        std::printf ("\n%-34s %10s %10s\n", "editor", "wall ms", "adds MB");
        measureEditorOpenings (processor, figures);
        measureEightEditors();
        measureHasEditorThroughHost (figures);
        measureMessageThreadLoad (processor, figures);
        printEditorTargets (figures);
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

        if (only == "message-thread")
        {
            EditorFigures figures;
            measureMessageThreadLoad (*processor, figures);
        }
        else if (only.empty() || std::string ("editor").find (only) != std::string::npos)
            measureEditor (*processor);

        if (only.empty() || std::string ("preset tree").find (only) != std::string::npos)
            measureEditorWithLargePresetTree (*processor);
    }

    juce::File (home).deleteRecursively();
    return 0;
}
