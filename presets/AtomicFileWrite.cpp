/*
 * Writes data to a uniquely named sibling of the target, then renames it into place. The public
 * functions differ in the mayReplace flag they hand to writeThenMove(), which picks a replacing or
 * a non-replacing rename and unlinks the temporary when a step fails. temporaryFileFor() and
 * isTemporaryFile() must agree on the name pattern, since the clean-up recognises leftovers by it.
 */
#include "presets/AtomicFileWrite.h"
#include "presets/NoReplaceRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // ".<name>.k562-tmp-<8 hex digits>": hidden, so no list shows it, and never a preset name.
    const juce::String temporaryMarker { ".k562-tmp-" };

    // A sibling shares the target's folder, and rename() cannot move a file across file systems.
    // The padding keeps the suffix at eight digits: 0x1a2b becomes "00001a2b".
    juce::File temporaryFileFor (const juce::File& target)
    {
        const auto suffix = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
        return target.getSiblingFile ("." + target.getFileName() + temporaryMarker + suffix);
    }

    // write() may accept fewer bytes than asked: if 4096 of 10000 go out, the loop continues with
    // the other 5904. An interrupted call is retried, while a result of 0 counts as failure so the
    // loop cannot spin.
    bool writeAll (int fd, const char* bytes, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;

            bytes += written;
            size -= (size_t) written;
        }
        return true;
    }

    bool writeTemporary (const juce::File& temp, const void* data, size_t size)
    {
        // O_EXCL makes the call fail when the name is already taken, and O_NOFOLLOW refuses a
        // symbolic link.
        const int fd = ::open (temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;

        struct stat info {};
        // The order matters: fsync() comes before the caller's rename, so the target's name does
        // not move to data that has yet to be flushed.
        const bool ok = writeAll (fd, static_cast<const char*> (data), size)
                         && ::fsync (fd) == 0
                         && ::fstat (fd, &info) == 0
                         && (size_t) info.st_size == size;

        // close() stands first so that the descriptor is released even when ok is false; its own
        // error also counts as a failed write.
        return ::close (fd) == 0 && ok;
    }

    bool writeThenMove (const juce::File& target, const void* data, size_t size, bool mayReplace)
    {
        if (data == nullptr || size == 0 || target.getFullPathName().isEmpty() || target.isDirectory())
            return false;

        const auto temp = temporaryFileFor (target);
        const bool moved = writeTemporary (temp, data, size)
                            && (mayReplace ? ::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0
                                           : renameWithoutReplacing (temp, target));
        if (! moved)
            ::unlink (temp.getFullPathName().toRawUTF8());

        return moved;
    }
}

namespace AtomicFileWrite
{
    bool replaceFile (const juce::File& target, const void* data, size_t size)
    {
        return writeThenMove (target, data, size, true);
    }

    bool createFile (const juce::File& target, const juce::MemoryBlock& data)
    {
        return writeThenMove (target, data.getData(), data.getSize(), false);
    }

    bool replaceFile (const juce::File& target, const juce::MemoryBlock& data)
    {
        return replaceFile (target, data.getData(), data.getSize());
    }

    bool isTemporaryFile (const juce::File& file)
    {
        const auto name = file.getFileName();
        const auto marker = name.lastIndexOf (temporaryMarker);
        // The marker must start at index 2 or later, which leaves at least one character of target
        // name after the leading dot.
        if (! name.startsWithChar ('.') || marker <= 1)
            return false;

        const auto suffix = name.substring (marker + temporaryMarker.length());
        return suffix.length() == 8 && suffix.containsOnly ("0123456789abcdef");
    }

    void removeStaleTemporaryFiles (const juce::File& folder, double maxAgeSeconds)
    {
        const auto cutOff = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (maxAgeSeconds);

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            const auto file = entry.getFile();
            // The age limit spares a temporary that a running write may still need: with 60
            // seconds, one modified 10 seconds ago stays.
            if (isTemporaryFile (file) && ! file.isSymbolicLink() && file.getLastModificationTime() < cutOff)
                file.deleteFile();
        }
    }
}
