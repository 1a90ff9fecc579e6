#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k562test
{
    // Builds files and folders under root: "a/b.K562Preset" is a file (its text is its own path
    // unless given), "a/c/" a folder.
    inline void makeTree (const juce::File& root, std::initializer_list<juce::String> entries)
    {
        for (const auto& entry : entries)
        {
            const auto item = root.getChildFile (entry);
            if (entry.endsWithChar ('/'))
                ASSERT_TRUE (item.createDirectory().wasOk()) << entry;
            else
                ASSERT_TRUE (item.getParentDirectory().createDirectory().wasOk() && item.replaceWithText (entry)) << entry;
        }
    }

    inline juce::String bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data.toString();
    }

    // Every entry under root (links not followed) with what it holds, to compare before and after.
    using FileSet = std::map<juce::String, juce::String>;

    inline FileSet snapshot (const juce::File& root)
    {
        FileSet set;
        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        {
            const auto file = entry.getFile();
            const auto path = file.getRelativePathFrom (root);
            if (file.isSymbolicLink())
                set[path] = "link:" + file.getLinkedTarget().getFullPathName();
            else if (file.isDirectory())
                set[path] = "folder";
            else
                set[path] = "file:" + juce::String (file.getSize()) + ":" + bytesOf (file);
        }
        return set;
    }

    // The entries that differ between two snapshots, skipping those inside any of the excluded
    // relative folders.
    inline juce::StringArray differences (const FileSet& before, const FileSet& after, const juce::StringArray& excluded = {})
    {
        auto isExcluded = [&excluded] (const juce::String& path)
        {
            for (const auto& folder : excluded)
                if (path == folder || path.startsWith (folder + "/"))
                    return true;
            return false;
        };

        juce::StringArray changed;
        for (const auto& [path, content] : before)
            if (! isExcluded (path) && (after.count (path) == 0 || after.at (path) != content))
                changed.add (path);
        for (const auto& [path, content] : after)
            if (! isExcluded (path) && before.count (path) == 0)
                changed.add (path);
        return changed;
    }

    // Makes a folder refuse new entries, renames and deletions for as long as it lives: by its
    // permission bits where they bind (any user, and root without its override capability, as
    // in the test sandbox), else by marking it immutable (root with all its capabilities).
    class ScopedReadOnlyFolder
    {
    public:
        explicit ScopedReadOnlyFolder (const juce::File& f) : folder (f)
        {
            if (::chmod (path(), 0555) == 0 && refusesNewEntries())
            {
                how = How::permissions;
                return;
            }

            ::chmod (path(), 0755);
            if (setImmutable (true))
            {
                if (refusesNewEntries())
                    how = How::immutable;
                else
                    setImmutable (false);
            }
        }

        ~ScopedReadOnlyFolder()
        {
            if (how == How::permissions)
                ::chmod (path(), 0755);
            else if (how == How::immutable)
                setImmutable (false);
        }

        // False where the file system offers no way to make the folder read-only.
        bool isActive() const noexcept { return how != How::none; }

    private:
        enum class How { none, permissions, immutable };

        bool refusesNewEntries() const
        {
            const auto probe = folder.getChildFile (".read-only-probe").getFullPathName();
            const int fd = ::open (probe.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
                return true;

            ::close (fd);
            ::unlink (probe.toRawUTF8());
            return false;
        }

        bool setImmutable (bool on) const
        {
            const int fd = ::open (path(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            const bool done = fd >= 0 && ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0
                               && (flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL),
                                   ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0);
            if (fd >= 0)
                ::close (fd);
            return done;
        }

        const char* path() const { return folder.getFullPathName().toRawUTF8(); }
        juce::File folder;
        How how = How::none;
    };
}
