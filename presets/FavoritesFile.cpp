/*
 * Defines where the favourites settings live and how their list turns into text and back.
 * location() and open() both draw on options(), so the path and the file's settings stay in step.
 * join() and parse() must agree on the line feed as separator.
 */
#include "presets/FavoritesFile.h"
#include "processor/PluginIds.h"

namespace FavoritesFile
{
    static juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = PluginIds::productName + "_Presets";
        o.filenameSuffix = "settings";
        o.folderName = PluginIds::makerName;
        o.osxLibrarySubFolder = "Application Support";
        o.millisecondsBeforeSaving = 200;
        return o;
    }

    juce::File location()
    {
        const auto o = options();
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile (o.folderName)
                   .getChildFile (o.applicationName + "." + o.filenameSuffix);
    }

    std::unique_ptr<juce::PropertiesFile> open()
    {
        return std::make_unique<juce::PropertiesFile> (location(), options());
    }

    juce::StringArray parse (const juce::String& storedText)
    {
        juce::StringArray paths;
        paths.addLines (storedText);
        // The false keeps lines made only of spaces; just the truly empty ones go.
        paths.removeEmptyStrings (false);
        // Ignores case and keeps the first of each group, so the order of marking survives.
        paths.removeDuplicates (true);
        return paths;
    }

    juce::String join (const juce::StringArray& paths)
    {
        return paths.joinIntoString ("\n");
    }
}
