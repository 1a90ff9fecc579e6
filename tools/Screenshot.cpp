// k562shot: renders the editor without a host, to look at the product as a user sees it.
//
//   k562shot OUT.png [--size WxH] [--set "Name=text" ...] [--about] [--mono] [--clip DB] [--browser]
//
// The processor is built and set as asked (parameters by name, through their own text parsing),
// the editor opens at the given size, its timers run once, and the window is painted to a PNG.
// --browser opens the preset browser first, as a click on the preset's name does; the Presets
// folder is that of the fresh home, so under K562_SHOT_PRESETS=DIR it is a copy of DIR.
#include <iostream>
#include <juce_audio_processors/juce_audio_processors.h>
#include <filesystem>
#include "editor/PluginEditor.h"
#include "presets/PresetFiles.h"
#include "processor/PluginProcessor.h"
#include "tools/FreshHome.h"

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "k562shot: " << message << std::endl;
        return 1;
    }

    bool setByName (PluginProcessor& processor, const juce::String& assignment)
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
}

int main (int argc, char** argv)
{
    // The editor reads and writes the documents folder (presets, default size): use a fresh home.
    k562tools::useFreshHome ("shot-home");
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args[0].startsWith ("--"))
        return fail ("usage: k562shot OUT.png [--size WxH] [--set \"Name=text\" ...] [--about] [--mono] [--clip DB] [--browser]");

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    int width = 1001, height = 609;
    bool about = false, mono = false, browser = false;
    double clip = 0.0;
    juce::StringArray settings;

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--size" && hasValue)
        {
            const auto v = args[++i];
            width = v.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            height = v.fromFirstOccurrenceOf ("x", false, true).getIntValue();
            if (width <= 0 || height <= 0)
                return fail ("bad size " + v);
        }
        else if (a == "--set" && hasValue)  settings.add (args[++i]);
        else if (a == "--clip" && hasValue) clip = args[++i].getDoubleValue();
        else if (a == "--about")            about = true;
        else if (a == "--mono")             mono = true;
        else if (a == "--browser")          browser = true;
        else                                return fail ("unknown argument " + a);
    }

    // A Presets folder to show, copied as it is (links stay links).
    if (const auto from = juce::SystemStats::getEnvironmentVariable ("K562_SHOT_PRESETS", {}); from.isNotEmpty())
    {
        std::error_code error;
        std::filesystem::create_directories (getPresetFolder().getParentDirectory().getFullPathName().toStdString(), error);
        std::filesystem::copy (from.toStdString(), getPresetFolder().getFullPathName().toStdString(),
                               std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, error);
        if (error)
            return fail ("cannot copy the presets of " + from);
    }

    // Shown as the VST3 module shows it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    PluginProcessor processor;
    if (mono)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        if (! processor.setBusesLayout (layout))
            return fail ("the plug-in refused the mono layout");
    }
    processor.prepareToPlay (48000.0, 512);

    for (const auto& s : settings)
        if (! setByName (processor, s))
            return fail ("no parameter named in " + s.quoted());

    // Stored as the host would have it, so the size rule decides as when a project reopens.
    processor.setStateValue (width, PluginIds::width, PluginIds::EXTRA);
    processor.setStateValue (height, PluginIds::height, PluginIds::EXTRA);

    auto editor = std::make_unique<PluginEditor> (processor);
    editor->clipReading = [clip] { return clip; };
    editor->setSize (width, height);   // an odd ratio is drawn as asked

    // Deliver what the controls posted while being built (the drop-downs' first selections set
    // their faces' colours asynchronously), then let the panels' and the editor's timers run once
    // each, as in the first moments on screen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    for (int id : { 0, 4 })
    {
        editor->mainPanel.timerCallback (id);
        editor->timerCallback (id);
    }
    if (browser)
    {
        editor->mainPanel.presetManager.toggleBrowser();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    if (about)
    {
        editor->showAbout();
        editor->timerCallback (PluginEditor::aboutTimer);
    }

    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return fail ("cannot write " + out.getFullPathName());

    editor.reset();
    processor.releaseResources();
    std::cout << out.getFullPathName() << " " << image.getWidth() << "x" << image.getHeight() << std::endl;
    return 0;
}
