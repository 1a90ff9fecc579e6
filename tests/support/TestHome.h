#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace k562test
{
    // Points HOME (and the XDG folders JUCE consults) at a new temporary folder. Called before
    // JUCE starts, so every special location resolves inside it.
    inline std::string useFreshHome()
    {
        const char* base = std::getenv ("K562_TEST_TMP");
        std::string root = (base != nullptr && *base != 0) ? base : "/tmp";
        std::string mkdirCommand = "mkdir -p '" + root + "'";
        if (std::system (mkdirCommand.c_str()) != 0)
            root = "/tmp";

        std::string pattern = root + "/home-XXXXXX";
        std::string home;
        if (char* made = ::mkdtemp (pattern.data()))
            home = made;
        else
            std::abort();

        ::setenv ("HOME", home.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::unsetenv ("XDG_DOCUMENTS_DIR");
        return home;
    }
}
