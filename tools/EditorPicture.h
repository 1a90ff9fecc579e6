#pragma once

// The editor rendered without a host, as k562shot renders it: a processor built and set as
// asked (parameters by name, through their own text parsing), the editor opened at the given
// size, and the window painted into an image. Also a fixed table of states whose pictures are
// folded into 64-bit FNV-1a digests, so a change of how the artwork is stored or drawn can prove
// that it changed no pixel. Used by k562shot (which prints the table with --digests) and by the
// picture test (which compares against it).

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/PluginEditor.h"
#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"

namespace k562picture
{
    struct Request
    {
        int width = 1001, height = 609;
        bool about = false, mono = false;
        double clip = 0.0;
        juce::StringArray settings;   // "Name=text", by the parameter's host-facing name
    };

    inline bool setByName (PluginProcessor& processor, const juce::String& assignment)
    {
        const auto name = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
        for (auto* p : static_cast<juce::AudioProcessor&> (processor).getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->getName (64) == name)
                {
                    ranged->setValueNotifyingHost (ranged->getValueForText (text));
                    return true;
                }
        return false;
    }

    // The picture of the window for the request; an invalid image and the reason when the
    // request cannot be met.
    inline juce::Image render (const Request& request, juce::String& error)
    {
        // Shown as the VST3 module shows it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        PluginProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        if (request.mono)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            if (! processor.setBusesLayout (layout))
            {
                error = "the plug-in refused the mono layout";
                return {};
            }
        }
        processor.prepareToPlay (48000.0, 512);

        for (const auto& s : request.settings)
            if (! setByName (processor, s))
            {
                error = "no parameter named in " + s.quoted();
                return {};
            }

        // Stored as the host would have it, so the size rule decides as when a project reopens.
        processor.setStateValue (request.width, PluginIds::width, PluginIds::EXTRA);
        processor.setStateValue (request.height, PluginIds::height, PluginIds::EXTRA);

        auto editor = std::make_unique<PluginEditor> (processor);
        editor->clipReading = [clip = request.clip] { return clip; };
        editor->setSize (request.width, request.height);   // an odd ratio is drawn as asked

        // Deliver what the controls posted while being built (the drop-downs' first selections set
        // their faces' colours asynchronously), then let the panels' and the editor's timers run once
        // each, as in the first moments on screen.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        for (int id : { 0, 4 })
        {
            editor->mainPanel.timerCallback (id);
            editor->timerCallback (id);
        }
        if (request.about)
        {
            editor->showAbout();
            editor->timerCallback (PluginEditor::aboutTimer);
        }

        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        editor.reset();
        processor.releaseResources();
        return image;
    }

    // Size and every pixel (premultiplied ARGB, row by row) folded into one FNV-1a hash.
    inline uint64_t digestOf (const juce::Image& image)
    {
        uint64_t h = 0xcbf29ce484222325ull;
        auto fold = [&h] (uint8_t byte) { h = (h ^ byte) * 0x100000001b3ull; };
        auto foldInt = [&fold] (int v) { for (int i = 0; i < 4; ++i) fold ((uint8_t) ((uint32_t) v >> (8 * i))); };

        foldInt (image.getWidth());
        foldInt (image.getHeight());
        if (! image.isValid())
            return h;

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* line = pixels.getLinePointer (y);
            for (int x = 0; x < pixels.width * pixels.pixelStride; ++x)
                fold (line[x]);
        }
        return h;
    }

    struct State
    {
        const char* name;
        Request request;
    };

    // Each state shows something the others do not: both sizes, the sections off (their masks),
    // the mono overlay, the About overlay, the clip lamp lit and barely lit, the other background,
    // every ring and knob at the top of its range.
    inline std::vector<State> states()
    {
        auto with = [] (juce::StringArray settings, int w = 1001, int h = 609)
        {
            Request r;
            r.width = w;
            r.height = h;
            r.settings = std::move (settings);
            return r;
        };

        Request about;              about.about = true;
        Request aboutLarge = about; aboutLarge.width = 1602; aboutLarge.height = 975;
        Request mono;               mono.mono = true;
        Request clip;               clip.clip = 6.0;
        Request clipSmall;          clipSmall.clip = 0.05;

        const juce::StringArray sectionsOff { "BBD Power=0", "REV Power=0" };

        return {
            { "defaults",           with ({}) },
            { "large",              with ({}, 1602, 975) },
            { "sections off",       with (sectionsOff) },
            { "sections off large", with (sectionsOff, 1602, 975) },
            { "mono",               mono },
            { "about",              about },
            { "about large",        aboutLarge },
            { "clip",               clip },
            { "clip small",         clipSmall },
            { "reverb first",       with ({ "Module Order=1" }) },
            { "rings high",         with ({ "Sat=10", "Out=12", "BBD Sat=10", "REV Sat=10", "Mix=100" }) },
            { "knobs high",         with ({ "Regen=10", "Decay=100", "Noise=100", "M. Out=100", "DKG Threshold=100",
                                            "DKG Ratio=100", "DKG Rel=100000", "ClockRate=3000", "Pre Delay=1000",
                                            "BBD In=100", "BBD Out=100", "REV In=100", "REV Out=100", "Mix Type=6",
                                            "BBD Type=1", "L Offset=100", "R Offset=100" }) },
        };
    }
}
