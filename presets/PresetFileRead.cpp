/*
 * Reads a small regular file into memory through one open descriptor and gives an empty block
 * otherwise.
 */
#include "presets/PresetFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

juce::MemoryBlock readPresetFile (const juce::File& file)
{
    constexpr off_t maxPresetBytes = 1 << 20;

    juce::MemoryBlock data;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the type is checked
    // afterwards on the descriptor.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return data;

    struct stat info {};
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size > 0 && info.st_size <= maxPresetBytes)
    {
        data.setSize ((size_t) info.st_size);
        size_t done = 0;
        while (done < data.getSize())
        {
            const auto got = ::read (fd, static_cast<char*> (data.getData()) + done, data.getSize() - done);
            if (got <= 0)
                break;
            done += (size_t) got;
        }
        // Drops the unread tail when reading stopped early.
        data.setSize (done);
    }

    ::close (fd);
    return data;
}
