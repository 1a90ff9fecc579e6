#pragma once

#include <cstdio>
#include <unistd.h>

namespace k562tools
{
    // The process's resident memory now (not its high-water mark), from /proc, in MB.
    inline double residentMegabytes()
    {
        long pages = 0, resident = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return (double) resident * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }
}
