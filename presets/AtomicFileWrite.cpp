/*
 * Both ways of saving run through writeThenMove(): it draws a random sibling name, lets
 * writeTemporary() fill and check that file, then renames it onto the target. The two differ in
 * the last step alone, where replaceFile() may overwrite and createFile() may not. The Written
 * result carries what cleanup needs to know, namely whether this call made a file that it must
 * remove. Interrupted calls can leave files behind, which removeStaleTemporaryFiles() finds by the
 * same naming rule.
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
    // ".k562-tmp-<16 hex digits>" beside the target: hidden, so no list shows it, never a preset
    // name, and of one short length whatever the target is called, so a target whose name is as
    // long as the file system allows can still be replaced. Earlier versions named it
    // ".<name>.k562-tmp-<8 hex digits>"; those left behind are still recognised.
    const juce::String temporaryMarker { ".k562-tmp-" };

    juce::File temporaryFileFor (const juce::File& target)
    {
        auto& random = juce::Random::getSystemRandom();
        // The padding matters because toHexString drops leading zeros, while isTemporaryFile()
        // accepts exactly 16 digits: 0xab becomes "00000000000000ab".
        const auto suffix = juce::String::toHexString ((juce::uint64) random.nextInt64()).paddedLeft ('0', 16);
        return target.getSiblingFile (temporaryMarker + suffix);
    }

    bool isHexDigits (const juce::String& text, int length)
    {
        return text.length() == length && text.containsOnly ("0123456789abcdef");
    }

    bool writeAll (int fd, const char* bytes, size_t size)
    {
        while (size > 0)
        {
            // One call may take fewer bytes than asked: if 4096 of 10000 are taken, the loop goes
            // on with the remaining 5904. An interrupted call is simply repeated.
            const auto written = ::write (fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            // Zero counts as failure too, since a call that makes no progress would otherwise
            // repeat without end.
            if (written <= 0)
                return false;

            bytes += written;
            size -= (size_t) written;
        }
        return true;
    }

    // After failed the temporary file exists and is ours to delete; after notOpened there is none;
    // after nameTaken the file belongs to someone else and must be left alone.
    enum class Written { yes, failed, notOpened, nameTaken };

    Written writeTemporary (const juce::File& temp, const void* data, size_t size)
    {
        const int fd = ::open (temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno == EEXIST ? Written::nameTaken : Written::notOpened;

        struct stat info {};
        // The flush comes before the rename, so the target's name is not given to data that the
        // system has yet to write out.
        const bool ok = writeAll (fd, static_cast<const char*> (data), size)
                         && ::fsync (fd) == 0
                         && ::fstat (fd, &info) == 0
                         && (size_t) info.st_size == size;

        // close() stands left of && so that the descriptor is released even when ok is false; its
        // own error also counts as a failed write.
        return ::close (fd) == 0 && ok ? Written::yes : Written::failed;
    }

    bool writeThenMove (const juce::File& target, const void* data, size_t size, bool mayReplace)
    {
        if (data == nullptr || size == 0 || target.getFullPathName().isEmpty() || target.isDirectory())
            return false;

        // A name already taken is never opened (O_EXCL): another name is drawn.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto temp = temporaryFileFor (target);
            const auto written = writeTemporary (temp, data, size);
            if (written == Written::nameTaken)
                continue;

            // The temporary file is a sibling of the target because rename() cannot cross file
            // systems.
            const bool moved = written == Written::yes
                                && (mayReplace ? ::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0
                                               : renameWithoutReplacing (temp, target));
            // This also covers a complete file that could not be moved, for instance when
            // createFile() finds its target already there.
            if (! moved && written != Written::notOpened)
                ::unlink (temp.getFullPathName().toRawUTF8());

            return moved;
        }

        // Reached only when all eight names drawn were taken.
        return false;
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
        if (name.startsWith (temporaryMarker))
            return isHexDigits (name.substring (temporaryMarker.length()), 16);

        const auto marker = name.lastIndexOf (temporaryMarker);
        // The older form needs at least one character of name between the first dot and the
        // marker: in ".a.k562-tmp-0123abcd" the marker is at 2, which passes, while at 1 the name
        // would be empty.
        return name.startsWithChar ('.') && marker > 1
            && isHexDigits (name.substring (marker + temporaryMarker.length()), 8);
    }

    void removeStaleTemporaryFiles (const juce::File& folder, double maxAgeSeconds)
    {
        const auto cutOff = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (maxAgeSeconds);

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            const auto file = entry.getFile();
            // The age limit spares a file that another instance may still be writing. The result
            // of deleteFile() is ignored, so a file that stays can be tried again by a later call.
            if (isTemporaryFile (file) && ! file.isSymbolicLink() && file.getLastModificationTime() < cutOff)
                file.deleteFile();
        }
    }
}
