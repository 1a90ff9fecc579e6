/*
 * Decides by two tests whether a path belongs to the Presets folder: first on the path as written,
 * then on the real paths after links are resolved. Both must pass, except that the folder itself
 * skips the written test. A path that cannot be resolved is refused.
 */
#include "presets/FolderGuard.h"

#include <filesystem>

namespace
{
    bool isLexicallyInside (const juce::File& presetsFolder, const juce::File& file)
    {
        // Backslashes count as separators here, so "x\..\y" is tested as three parts and refused
        // for its "..".
        return file.isAChildOf (presetsFolder)
            && FolderGuard::hasOnlyPlainComponents (file.getRelativePathFrom (presetsFolder).replaceCharacter ('\\', '/'));
    }
}

namespace FolderGuard
{
    bool hasOnlyPlainComponents (const juce::String& relativePath)
    {
        juce::StringArray components;
        // addTokens keeps empty parts, so "a//b" yields "a", "" and "b" and is refused; empty text
        // yields no parts at all.
        components.addTokens (relativePath, "/", "");
        if (components.isEmpty())
            return false;

        for (const auto& component : components)
            if (component.isEmpty() || component == "." || component == "..")
                return false;

        return true;
    }

    juce::String resolvedPath (const juce::File& file)
    {
        std::error_code error;
        const auto path = std::filesystem::weakly_canonical (std::filesystem::path (file.getFullPathName().toStdString()), error);
        return error ? juce::String() : juce::String (path.string());
    }

    bool isWithin (const juce::String& inner, const juce::String& outer, bool allowSame)
    {
        if (inner.isEmpty() || outer.isEmpty())
            return false;

        if (inner == outer)
            return allowSame;

        // The added "/" stops a mere common prefix from matching: "/a/Presets2/x" is not within
        // "/a/Presets". A root that already ends in "/" is used as it is.
        return inner.startsWith (outer.endsWithChar ('/') ? outer : outer + "/");
    }

    bool isSafeTarget (const juce::File& presetsFolder, const juce::File& target, bool allowFolderItself)
    {
        if (presetsFolder.getFullPathName().isEmpty() || target.getFullPathName().isEmpty())
            return false;

        if (target == presetsFolder)
            return allowFolderItself;

        // allowSame is true because a target directly in the Presets folder has that folder as its
        // parent.
        return isLexicallyInside (presetsFolder, target)
            && isWithin (resolvedPath (target.getParentDirectory()), resolvedPath (presetsFolder), true);
    }

    bool isSafeFolder (const juce::File& presetsFolder, const juce::File& folder)
    {
        if (presetsFolder.getFullPathName().isEmpty() || folder.getFullPathName().isEmpty())
            return false;

        if (folder != presetsFolder && ! isLexicallyInside (presetsFolder, folder))
            return false;

        // Unlike isSafeTarget(), this resolves the last component too, so a link inside the
        // Presets folder that leads to "/tmp" is refused.
        return isWithin (resolvedPath (folder), resolvedPath (presetsFolder), true);
    }
}
