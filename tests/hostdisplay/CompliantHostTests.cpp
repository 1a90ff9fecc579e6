// A host that keeps to the VST3 threading rules, through the built module. On Linux JUCE's VST3
// client runs the plug-in's timers on a thread of its own whenever no editor view holds the
// host's run loop, while the host calls setState, getState and parameter edits on its UI thread;
// once an editor has been opened, the preset manager's modified-mark timer keeps writing the
// state tree on that client thread. Each case runs in a child process with a time limit, so a
// crash or a hang fails the test instead of ending the test program.
//
// K562_COMPLIANT_HOST_SECONDS sets how long each case drives the module (default 8 s).
#include "HostDisplaySupport.h"
#include "processor/PluginIds.h"
#include "support/ChildRun.h"
#include "support/ParameterNames.h"
#include "support/WholeState.h"

#include <cstdio>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

using namespace hostdisplay;

namespace
{
    int caseSeconds()
    {
        const auto text = k562test::childEnvironment ("K562_COMPLIANT_HOST_SECONDS");
        const int seconds = text.empty() ? 8 : std::atoi (text.c_str());
        return juce::jlimit (1, 24 * 3600, seconds);
    }

    bool holdsWholeState (const void* data, size_t size)
    {
        return k562test::holdsWholeState (data, size, (int) std::size (k562test::vst3ParameterNames));
    }

    // The module as a DAW loads it, prepared; nullptr, with the reason printed, when it fails.
    std::unique_ptr<juce::AudioPluginInstance> loadModule (juce::AudioPluginFormatManager& formats)
    {
        auto loaded = vsthost::loadPlugin (formats, bundleUnderTest(), 48000.0, 512);
        if (loaded.instance == nullptr)
            std::fprintf (stderr, "%s\n", loaded.error.toRawUTF8());
        return std::move (loaded.instance);
    }

    // The component's chunk inside the host's own state format.
    bool hostStateHoldsWholeState (const juce::MemoryBlock& hostState)
    {
        const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
        if (component == nullptr)
            return false;

        juce::MemoryBlock chunk;
        return chunk.fromBase64Encoding (component->getAllSubText()) && holdsWholeState (chunk.getData(), chunk.getSize());
    }

    // Saved states that differ in every section: rates, filters, sizes, routing, oversampling.
    std::vector<juce::MemoryBlock> contrastingStates (juce::AudioPluginInstance& instance)
    {
        const std::vector<juce::StringArray> settings {
            { "OS SW=1", "Plate Size=2", "BBD Type=1", "Regen=9", "Processing Type=1", "BBD LPF=3000", "ClockRate=40" },
            { "OS SW=0", "Plate Size=0", "BBD Type=0", "Regen=1", "Processing Type=0", "BBD LPF=15000", "ClockRate=300" },
            { "OS SW=1", "Plate Size=1", "Ducking Pos=3", "DKG Mode=1", "REV LPF=2000", "Decay=8", "Mix=40" },
        };

        std::vector<juce::MemoryBlock> states;
        for (const auto& set : settings)
        {
            for (const auto& assignment : set)
            {
                juce::String name, text;
                if (vsthost::splitAssignment (assignment, name, text))
                    vsthost::setParameterFromText (instance, name, text);
            }
            pumpFor (50);
            states.push_back (vsthost::getState (instance));
        }
        return states;
    }

    juce::MemoryBlock componentState (Steinberg::Vst::IComponent& component)
    {
        auto stream = Steinberg::owned (new Steinberg::MemoryStream());
        if (component.getState (stream) != Steinberg::kResultOk)
            return {};
        return { stream->getData(), (size_t) stream->getSize() };
    }

    bool setComponentState (Steinberg::Vst::IComponent& component, const juce::MemoryBlock& chunk)
    {
        auto stream = Steinberg::owned (new Steinberg::MemoryStream());
        Steinberg::int32 written = 0;
        stream->write (const_cast<void*> (chunk.getData()), (Steinberg::int32) chunk.getSize(), &written);
        stream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
        return component.setState (stream) == Steinberg::kResultOk;
    }

    //==============================================================================
    // The editor opened once (long enough for its preset manager to start the processor's
    // modified-mark timer) and closed; then, on the host's thread only, saved states restored in
    // turn, the state saved and a parameter edited, over and over, while audio runs. The host's
    // loop runs now and then, as a DAW's UI thread does between its calls.
    int playCompliantHost()
    {
        juce::AudioPluginFormatManager formats;
        const auto module = loadModule (formats);
        if (module == nullptr)
            return 3;

        auto& instance = *module;
        AudioRunner audio (instance);
        const auto states = contrastingStates (instance);

        if (openOnDesktop (instance, 1500) == nullptr)
            return 4;
        pumpFor (100);

        const auto& parameters = instance.getParameters();
        juce::Random random (11);
        int rounds = 0, broken = 0;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) caseSeconds() * 1000u;

        while (juce::Time::getMillisecondCounter() < end)
        {
            vsthost::setState (instance, states[(size_t) rounds % states.size()]);
            broken += hostStateHoldsWholeState (vsthost::getState (instance)) ? 0 : 1;
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());

            if (++rounds % 8 == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        std::fprintf (stderr, "%d rounds, %d broken states, %d audio blocks\n", rounds, broken, audio.blocks.load());
        return broken == 0 && audio.finite.load() && rounds > 0 ? 0 : 1;
    }

    // A host thread restores states into the component while the editor is built and torn down
    // on the UI thread, again and again, with audio running.
    int restoreWhileTheEditorIsBuilt()
    {
        juce::AudioPluginFormatManager formats;
        const auto module = loadModule (formats);
        auto* component = module != nullptr ? vsthost::componentOf (*module) : nullptr;
        if (component == nullptr)
            return 3;

        auto& instance = *module;

        AudioRunner audio (instance);
        std::vector<juce::MemoryBlock> chunks;
        for (const auto& state : contrastingStates (instance))
        {
            vsthost::setState (instance, state);
            chunks.push_back (componentState (*component));
        }

        std::atomic<bool> stop { false };
        std::atomic<int> restores { 0 }, refused { 0 };
        std::thread worker ([&]
        {
            for (size_t i = 0; ! stop.load(); ++i)
            {
                refused += setComponentState (*component, chunks[i % chunks.size()]) ? 0 : 1;
                ++restores;
            }
        });

        int openings = 0;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) caseSeconds() * 1000u;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (openOnDesktop (instance, 20) == nullptr)
                break;
            ++openings;
            pumpFor (10);
        }

        stop = true;
        worker.join();

        const auto last = componentState (*component);
        const bool whole = holdsWholeState (last.getData(), last.getSize());
        std::fprintf (stderr, "%d openings, %d restores\n", openings, restores.load());
        return openings > 0 && restores.load() > 0 && refused.load() == 0 && whole && audio.finite.load() ? 0 : 1;
    }

    const k562test::ChildCaseRegistration compliantHost { "compliant-host", playCompliantHost };
    const k562test::ChildCaseRegistration restoreDuringEditor { "restore-while-editor-is-built", restoreWhileTheEditorIsBuilt };

    void expectCleanRun (const std::string& childCase)
    {
        const int seconds = caseSeconds();
        const auto started = juce::Time::getMillisecondCounter();
        const auto outcome = k562test::runChildCase (childCase, {}, (seconds + 120) * 1000, 16L << 30);
        const auto elapsed = (double) (juce::Time::getMillisecondCounter() - started) / 1000.0;
        EXPECT_TRUE (outcome.passed()) << childCase << " " << outcome.describe() << " after " << elapsed << " s";
    }
}

TEST (CompliantHost, StateCallsEditsAndAudioAfterTheEditorWasOpenedOnce)
{
    expectCleanRun ("compliant-host");
}

TEST (CompliantHost, StatesRestoredOnAnotherThreadWhileTheEditorIsBuilt)
{
    expectCleanRun ("restore-while-editor-is-built");
}
