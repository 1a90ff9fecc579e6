#pragma once

#include <cstdint>

// Digests of the editor's pictures for the states of tools/EditorPicture.h, as printed by
// `k562shot --digests`.
namespace k562test
{
    struct StoredPicture { const char* state; uint64_t digest; };

    inline constexpr StoredPicture pictureDigests[] = {
        { "defaults", 0xc6730012e3f22af0ull },
        { "large", 0x93d18f91adf73c5full },
        { "sections off", 0xf0f8b51f22655532ull },
        { "sections off large", 0x48fe277bbf0f9816ull },
        { "mono", 0xeb6e3af7de455acfull },
        { "about", 0x971350decec725fcull },
        { "about large", 0x3383f5a147b99873ull },
        { "clip", 0x20fa943658fa4d77ull },
        { "clip small", 0x65a289af231024ccull },
        { "reverb first", 0x7cca11165faaf5bdull },
        { "rings high", 0xcf4399c4ab7136eeull },
        { "knobs high", 0xd12f94568c799fd8ull },
    };
}
