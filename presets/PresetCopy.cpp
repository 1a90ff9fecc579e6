/*
 * Copies one preset file or a whole folder tree without replacing anything. A file is read
 * completely into memory before its destination is created. A folder copy makes its top folder
 * first, then walks the source level by level and sends regular files through the same path as
 * single ones. The first entry that cannot be copied ends the walk, and its result travels up to
 * copyFolder, which removes what was made.
 */
#include "presets/PresetCopy.h"
#include "presets/AtomicFileWrite.h"
#include "presets/BrowserFiles.h"
#include "presets/StateChunk.h"

#include <sys/stat.h>

namespace PresetCopy
{
    // One text for all refusals, since the result does not say which kind it was. The size limit
    // is applied by the reader, not here, so the two must agree.
    const char* const refusedMessage = "Links, special files and files over 1 MB cannot be copied.";

    namespace
    {
        bool somethingIsAt (const juce::File& file)
        {
            struct stat info {};
            // Looks at the link itself, so a broken link also counts as taking the name.
            return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
        }

        Result copyOne (const juce::File& source, const juce::File& destination, bool followLinks)
        {
            if (destination == juce::File() || somethingIsAt (destination))
                return Result::failed;

            juce::MemoryBlock data;
            switch (StateChunk::readPresetFile (source, data, followLinks))
            {
                case StateChunk::FileRead::refused:     return Result::refused;
                case StateChunk::FileRead::unreadable:  return Result::failed;
                case StateChunk::FileRead::read:        break;
            }

            return AtomicFileWrite::createFile (destination, data) ? Result::copied : Result::failed;
        }

        // Deep enough for any real folder tree.
        constexpr int maxFolderDepth = 64;

        bool makeFolder (const juce::File& folder)
        {
            // mkdir fails if the name exists, even as a link, so check and creation are one step.
            // The umask still applies: with 077 the folder gets 0700.
            return ::mkdir (folder.getFullPathName().toRawUTF8(), 0755) == 0;
        }

        // Into destination, a folder this copy has just made.
        Result copyContents (const juce::File& source, const juce::File& destination, int depth)
        {
            // The top folder's contents are depth 0, so 64 nested levels pass and a folder on the
            // 65th fails the whole copy.
            if (depth > maxFolderDepth)
                return Result::failed;

            for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories,
                                                                    juce::File::FollowSymlinks::no))
            {
                const auto& from = entry.getFile();
                const auto to = BrowserFiles::childOf (destination, from.getFileName());

                struct stat info {};
                if (to == juce::File() || ::lstat (from.getFullPathName().toRawUTF8(), &info) != 0)
                    return Result::failed;

                // Links are not followed in the read either, which covers a file exchanged for a
                // link after the lstat.
                const auto result = S_ISDIR (info.st_mode) ? (makeFolder (to) ? copyContents (from, to, depth + 1) : Result::failed)
                                  : S_ISREG (info.st_mode) ? copyOne (from, to, false)
                                                           : Result::refused;
                if (result != Result::copied)
                    return result;
            }

            return Result::copied;
        }
    }

    Result copyFile (const juce::File& source, const juce::File& destination)
    {
        return copyOne (source, destination, true);
    }

    Result copyFolder (const juce::File& source, const juce::File& destination)
    {
        struct stat info {};
        if (::lstat (source.getFullPathName().toRawUTF8(), &info) != 0)
            return Result::failed;
        // A link to a folder lands here too, because lstat does not follow it.
        if (! S_ISDIR (info.st_mode))
            return Result::refused;
        // Returns without deleting: whatever already holds this name is not the copy's own.
        if (destination == juce::File() || ! makeFolder (destination))
            return Result::failed;

        const auto result = copyContents (source, destination, 0);
        if (result != Result::copied)
            destination.deleteRecursively();   // made by this copy, which never makes a link

        return result;
    }
}
