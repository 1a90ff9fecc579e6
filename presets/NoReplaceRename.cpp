/*
 * Moves a file in one rename that leaves an occupied destination alone, with a fallback where the
 * flag is not supported.
 */
#include "presets/NoReplaceRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName(), destination = to.getFullPathName();
    if (source.isEmpty() || destination.isEmpty())
        return false;

    if (::renameat2 (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, destination.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    // Other errors, EEXIST among them, are real refusals and must not reach the plain rename,
    // which would overwrite.
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    struct stat info {};
    if (::lstat (destination.toRawUTF8(), &info) == 0)
        return false;

    return ::rename (source.toRawUTF8(), destination.toRawUTF8()) == 0;
}
