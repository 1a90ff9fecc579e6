#pragma once

#include <cstdint>

// Digests of the editor's pictures for the states of tools/EditorPicture.h, as printed by
// `k562shot --digests`: each state after its first three seconds on screen, counted.
namespace k562test
{
    struct StoredPicture { const char* state; uint64_t digest; };

    inline constexpr StoredPicture pictureDigests[] = {
        { "defaults", 0xfc2f8277c5e5246dull },
        { "large", 0x5c975afa9d455f50ull },
        { "sections off", 0xc9c3da8986509f22ull },
        { "sections off large", 0x5e115f72a787c986ull },
        { "mono", 0xaff75497f0af7e8aull },
        { "about", 0x7fac641cc0fc8568ull },
        { "about large", 0x90286293d724cbf3ull },
        { "clip", 0xe31ffb0e2bc73002ull },
        { "clip small", 0x711dd5df68ba8551ull },
        { "reverb first", 0xb5a9e075074bc32cull },
        { "rings high", 0x8a539450a8491924ull },
        { "knobs high", 0x9e01a0c7c22f4ed5ull },
    };
}
