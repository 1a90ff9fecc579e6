#include "presets/FavoritesFile.h"
#include "presets/AtomicFileWrite.h"
#include "processor/PluginIds.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
        o.doNotSave = true;   // change() writes it, under the lock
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

    namespace
    {
        // An exclusive lock on a file beside the settings file, shared by every process (flock
        // locks an open file, so two instances in one process exclude each other too). A holder
        // that never lets go is waited for only so long: the change then goes ahead alone.
        class ScopedSettingsLock
        {
        public:
            explicit ScopedSettingsLock (const juce::File& settingsFile)
            {
                fd = openLockFile (settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock"));

                const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;
                while (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
                {
                    if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() > giveUpAt)
                    {
                        ::close (fd);
                        fd = -1;
                        break;
                    }
                    juce::Thread::sleep (1);
                }
            }

            ~ScopedSettingsLock()
            {
                if (fd >= 0)
                    ::close (fd);   // releases the lock
            }

        private:
            int fd = -1;

            // Two processes may make the settings folder at the same moment, and JUCE's
            // createDirectory gives up when a folder on the way appears under it: the folder is
            // asked for again until the lock file opens.
            static int openLockFile (const juce::File& lockFile)
            {
                for (int attempt = 0; attempt < 4; ++attempt)
                {
                    lockFile.getParentDirectory().createDirectory();
                    const int opened = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
                    if (opened >= 0 || errno != ENOENT)
                        return opened;
                }
                return -1;
            }
        };

        bool write (juce::PropertiesFile& settings)
        {
            const auto file = settings.getFile();
            const auto xml = settings.createXml ("PROPERTIES");
            if (xml == nullptr || ! file.getParentDirectory().createDirectory())
                return false;

            const auto text = xml->toString();
            return AtomicFileWrite::replaceFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
    }

    juce::StringArray change (juce::PropertiesFile& settings, const std::function<void (juce::StringArray&)>& edit)
    {
        const ScopedSettingsLock lock (settings.getFile());

        // The file is the truth: what another process wrote since replaces what was read here.
        settings.clear();
        settings.reload();

        auto paths = parse (settings.getValue (key));
        edit (paths);
        settings.setValue (key, join (paths));
        write (settings);
        return paths;
    }
}
