// k562shot: renders the editor without a host, to look at the product as a user sees it.
//
//   k562shot OUT.png [--size WxH] [--set "Name=text" ...] [--about] [--mono] [--clip DB] [--browser]
//   k562shot --digests
//   k562shot --digest STATE
//
// The processor is built and set as asked (parameters by name, through their own text parsing),
// the editor opens at the given size, its first three seconds run as in a shown window (every
// timer at its interval, counted rather than waited for), and the window is painted to a PNG.
// --browser opens the preset browser then, as a click on the preset's name does; the Presets
// folder is that of the fresh home, so under K562_SHOT_PRESETS=DIR it is a copy of DIR.
// --digests prints the digest of every state of the picture table (tools/EditorPicture.h) in the
// form of tests/editor/PictureDigests.h, each drawn in a process of its own; --digest one state.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <juce_audio_processors/juce_audio_processors.h>
#include "presets/PresetFiles.h"
#include "tools/EditorPicture.h"
#include "tools/FreshHome.h"

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "k562shot: " << message << std::endl;
        return 1;
    }

    int printDigest (const juce::String& name)
    {
        for (const auto& state : k562picture::states())
            if (name == state.name)
            {
                juce::String error;
                const auto picture = k562picture::render (state.request, error);
                if (! picture.image.isValid())
                    return fail (name + ": " + error);
                std::printf ("        { \"%s\", 0x%016" PRIx64 "ull },\n", state.name, k562picture::digestOf (picture));
                return 0;
            }
        return fail ("no picture state " + name.quoted());
    }

    // Each state in a process of its own, as a single picture is drawn.
    int printDigests()
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        for (const auto& state : k562picture::states())
        {
            juce::ChildProcess child;
            if (! child.start (juce::StringArray { self, "--digest", state.name }))
                return fail ("cannot start " + self);
            std::cout << child.readAllProcessOutput() << std::flush;
            if (child.getExitCode() != 0)
                return 1;
        }
        return 0;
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

    if (args.size() == 1 && args[0] == "--digests")
        return printDigests();
    if (args.size() == 2 && args[0] == "--digest")
        return printDigest (args[1]);

    if (args.isEmpty() || args[0].startsWith ("--"))
        return fail ("usage: k562shot OUT.png [--size WxH] [--set \"Name=text\" ...] [--about] [--mono] [--clip DB] [--browser]");

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    k562picture::Request request;

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--size" && hasValue)
        {
            const auto v = args[++i];
            request.width = v.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            request.height = v.fromFirstOccurrenceOf ("x", false, true).getIntValue();
            if (request.width <= 0 || request.height <= 0)
                return fail ("bad size " + v);
        }
        else if (a == "--set" && hasValue)  request.settings.add (args[++i]);
        else if (a == "--clip" && hasValue) request.clip = args[++i].getDoubleValue();
        else if (a == "--about")            request.about = true;
        else if (a == "--mono")             request.mono = true;
        else if (a == "--browser")          request.browser = true;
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

    juce::String error;
    const auto image = k562picture::render (request, error).image;
    if (! image.isValid())
        return fail (error);

    out.deleteFile();
    juce::FileOutputStream stream (out);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return fail ("cannot write " + out.getFullPathName());

    std::cout << out.getFullPathName() << " " << image.getWidth() << "x" << image.getHeight() << std::endl;
    return 0;
}
