#pragma once

// The editor rendered without a host, as k562shot renders it: a processor built and set as
// asked (parameters by name, through their own text parsing), the editor opened at the given
// size, its first seconds run as a shown window runs them (every timer of the editor, of its
// looks and of the processor firing at its own interval, and what they post delivered), and the
// window painted into an image. The seconds are counted, not waited for, so a state always
// gives the same picture. Also a fixed table of states whose pictures are
// folded into 64-bit FNV-1a digests, so a change of how the artwork is stored or drawn can prove
// that it changed no pixel. Used by k562shot (which prints the table with --digests) and by the
// picture test (which compares against it).

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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
        bool browser = false;         // the preset browser open, as a click on the preset's name opens it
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

    // Runs the timers of a window and of its processor in counted time: each timer fires at its
    // own interval in the order of its due times (those due together in the order they were
    // found), and after each callback the messages it posted are delivered. JUCE's own timer
    // thread never fires them: they are kept stopped between callbacks, and only the one whose
    // turn it is runs, started again for its callback so that its own stop or restart is seen.
    class CountedTimers
    {
    public:
        CountedTimers (juce::Component& window, juce::MultiTimer& processorTimers)
            : root (window), processor (processorTimers)
        {
            adoptRunningTimers();
        }

        ~CountedTimers()
        {
            // Back to JUCE's timer thread, as they stood.
            for (const auto& [key, due] : schedule)
                key.owner->startTimer (key.id, intervals[key]);
        }

        void run (int milliseconds)
        {
            const auto end = now + milliseconds;
            while (! schedule.empty())
            {
                auto next = std::min_element (schedule.begin(), schedule.end(),
                                              [] (const auto& a, const auto& b) { return a.second < b.second; });
                if (next->second > end)
                    break;

                const auto key = next->first;
                now = next->second;
                const int interval = intervals[key];

                key.owner->startTimer (key.id, interval);
                key.owner->timerCallback (key.id);
                if (key.owner->isTimerRunning (key.id))
                {
                    // Still running: the next tick, at the interval it has now.
                    intervals[key] = key.owner->getTimerInterval (key.id);
                    schedule[key] = now + intervals[key];
                    key.owner->stopTimer (key.id);
                }
                else
                {
                    schedule.erase (key);
                }

                deliverMessages();
                adoptRunningTimers();
            }
            now = end;
        }

    private:
        struct Key
        {
            juce::MultiTimer* owner;
            int id;
            juce::int64 order;   // when it was found, for ties
            bool operator< (const Key& other) const noexcept
            {
                return owner != other.owner ? order < other.order || (order == other.order && owner < other.owner) : id < other.id;
            }
        };

        static constexpr int highestTimerId = 63;   // above every id the plug-in uses

        void collect (juce::Component& c, std::vector<juce::MultiTimer*>& owners)
        {
            if (auto* t = dynamic_cast<juce::MultiTimer*> (&c))
                owners.push_back (t);
            if (auto* t = dynamic_cast<juce::MultiTimer*> (&c.getLookAndFeel()))
                owners.push_back (t);
            for (auto* child : c.getChildren())
                collect (*child, owners);
        }

        // Every timer that runs now is new (the counted ones are kept stopped): it is counted from
        // now on, and stopped for JUCE's timer thread.
        void adoptRunningTimers()
        {
            std::vector<juce::MultiTimer*> owners { &processor };
            collect (root, owners);
            for (auto* owner : owners)
            {
                if (firstSeen.count (owner) == 0)
                    firstSeen[owner] = (juce::int64) firstSeen.size();
                for (int id = 0; id <= highestTimerId; ++id)
                    if (owner->isTimerRunning (id))
                    {
                        Key key { owner, id, firstSeen[owner] };
                        intervals[key] = owner->getTimerInterval (id);
                        schedule[key] = now + intervals[key];
                        owner->stopTimer (id);
                    }
            }
        }

        // Delivers what is waiting in the message queue, up to a marker posted now.
        static void deliverMessages()
        {
            auto delivered = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([delivered] { *delivered = true; });
            while (! *delivered)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }

        juce::Component& root;
        juce::MultiTimer& processor;
        std::map<Key, juce::int64> schedule;   // the next due time of each counted timer
        std::map<Key, int> intervals;
        std::map<juce::MultiTimer*, juce::int64> firstSeen;
        juce::int64 now = 0;
    };

    inline constexpr int settleMilliseconds = 3000;   // long enough for every fade, hold and fall
    inline constexpr int aboutMilliseconds = 200;     // the About window shows at the next tick

    struct Picture
    {
        juce::Image image;
        // The About window's text, which names the day the plug-in was built: left out of the
        // digest, so that a digest holds on any day.
        juce::Rectangle<int> buildDayText;
    };

    // The processor in the request's state; null and the reason when it cannot be had.
    inline std::unique_ptr<PluginProcessor> makeProcessor (const Request& request, juce::String& error)
    {
        // Shown as the VST3 module shows it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto processor = std::make_unique<PluginProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        if (request.mono)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            if (! processor->setBusesLayout (layout))
            {
                error = "the plug-in refused the mono layout";
                return {};
            }
        }
        processor->prepareToPlay (48000.0, 512);

        for (const auto& s : request.settings)
            if (! setByName (*processor, s))
            {
                error = "no parameter named in " + s.quoted();
                return {};
            }

        // Stored as the host would have it, so the size rule decides as when a project reopens.
        processor->setStateValue (request.width, PluginIds::width, PluginIds::EXTRA);
        processor->setStateValue (request.height, PluginIds::height, PluginIds::EXTRA);
        return processor;
    }

    inline std::unique_ptr<PluginEditor> makeEditor (PluginProcessor& processor, const Request& request)
    {
        auto editor = std::make_unique<PluginEditor> (processor);
        editor->clipReading = [clip = request.clip] { return clip; };
        editor->setSize (request.width, request.height);   // an odd ratio is drawn as asked
        return editor;
    }

    inline Picture snapshotOf (PluginEditor& editor)
    {
        Picture picture { editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), {} };
        if (editor.aboutWindow.isVisible())
            picture.buildDayText = editor.aboutWindow.getTextArea() + editor.aboutWindow.getPosition();
        return picture;
    }

    // The picture of the window for the request; an invalid image and the reason when the
    // request cannot be met.
    inline Picture render (const Request& request, juce::String& error)
    {
        auto processor = makeProcessor (request, error);
        if (processor == nullptr)
            return {};
        auto editor = makeEditor (*processor, request);

        // The first seconds on screen, then the About window when asked for, as a user opens it.
        {
            CountedTimers timers (*editor, *processor);
            timers.run (settleMilliseconds);
            if (request.browser)
            {
                editor->mainPanel.presetManager.toggleBrowser();
                timers.run (aboutMilliseconds);
            }
            if (request.about)
            {
                editor->showAbout();
                timers.run (aboutMilliseconds);
            }
        }

        const auto picture = snapshotOf (*editor);
        editor.reset();
        processor->releaseResources();
        return picture;
    }

    // Size and every pixel (premultiplied ARGB, row by row) but those left out folded into one
    // FNV-1a hash.
    inline uint64_t digestOf (const Picture& picture)
    {
        const auto& image = picture.image;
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
            for (int x = 0; x < pixels.width; ++x)
                if (! picture.buildDayText.contains (x, y))
                    for (int b = 0; b < pixels.pixelStride; ++b)
                        fold (line[x * pixels.pixelStride + b]);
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
