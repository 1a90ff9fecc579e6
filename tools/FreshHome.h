#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace k562tools
{
    // Points HOME and the XDG folders JUCE consults at home (which must exist).
    inline void useHome (const std::string& home)
    {
        ::setenv ("HOME", home.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::unsetenv ("XDG_DOCUMENTS_DIR");
    }

    // Points HOME (and the XDG folders JUCE consults) at a new temporary folder, under
    // $K562_TEST_TMP when it is set and /tmp otherwise. Called before JUCE starts, so every
    // special location resolves inside it; the tests and the benchmark never touch a real home.
    inline std::string useFreshHome (const std::string& prefix = "home")
    {
        const char* base = std::getenv ("K562_TEST_TMP");
        std::string root = (base != nullptr && *base != 0) ? base : "/tmp";
        std::error_code error;
        std::filesystem::create_directories (root, error);
        if (error)
            root = "/tmp";

        std::string pattern = root + "/" + prefix + "-XXXXXX";
        std::string home;
        if (char* made = ::mkdtemp (pattern.data()))
            home = made;
        else
            std::abort();

        useHome (home);
        return home;
    }
}
