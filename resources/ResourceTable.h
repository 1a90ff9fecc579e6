#pragma once

#include <string>

// Every image the editor reads: file name, pixel size of the whole image and the number of frames
// the reader cuts from it (stacked top to bottom, equal heights), and how its bytes are stored.
// The artwork generator draws exactly these and the resource tests check the embedded data
// against them, so this table is the one place a size is written.
//
// Most images are embedded as one PNG. The long film strips are embedded frame by frame, each
// frame a PNG of its own in one ".frames" resource (see FrameFile below), so that a reader
// decodes only the frames it draws instead of a strip of up to 80 MB of pixels. The star field,
// which shows a new frame 33 times a second and is nearly all transparent, keeps only the runs
// of its visible pixels in each frame, so that showing one costs a copy rather than a PNG decode.
//
// The embedded name follows juceaide's rule: the dot becomes an underscore and a leading digit
// gets an underscore in front ("KNB_main.png" -> KNB_main_png, stored frame by frame as
// "KNB_main.frames" -> KNB_main_frames).

namespace k562resources
{
    enum Storage { wholeImage, frameByFrame, sparseFrames };

    struct ImageSpec
    {
        const char* fileName;
        int width;
        int height;
        int frames;
        Storage storage = wholeImage;

        constexpr int frameHeight() const noexcept { return height / frames; }
    };

    inline constexpr ImageSpec imageSpecs[] = {
        // Image button looks
        { "ICON_01_bypass.png",          60,    76,   2 },
        { "ICON_02_phase.png",           58,    76,   2 },
        { "ICON_04_os.png",              60,    76,   2 },
        { "ICON_13_state_switch.png",    96,    76,   2 },
        { "ICON_14_state_copy.png",      64,   152,   4 },
        { "ICON_30_menu.png",            46,    76,   2 },
        { "ICON_07_arrow_LEFT.png",      22,    76,   2 },
        { "ICON_09_arrow_RIGHT.png",     22,    76,   2 },
        { "S_button.png",                50,    48,   2 },
        { "BTN_RMS_PK_switch.png",      270,   130,   2 },
        { "ICON_order.png",             126,    76,   2 },
        { "BTN_TRQ_ppong2.png",         109,   180,   2 },
        { "BTN_TRQ_ppong1.png",         109,   180,   2 },
        { "BTN_ORNG_lock.png",           90,   180,   2 },
        { "BTN_RED_sync.png",           109,   180,   2 },
        { "ICON_routing.png",            62,    76,   2 },
        { "BTN_RED_reset.png",           90,   180,   2 },
        { "BTN_RED_power.png",           64,   128,   2 },
        { "ICON_BBD_NOISE_BTN.png",      63,    76,   2 },
        { "BTN_GRN_phase.png",           90,   180,   2 },
        { "BTN_clkrate.png",             75,   154,   2 },

        // Film-strip slider looks
        { "ICON_05_os_type.png",         77,   114,   3 },
        { "ICON_noise.png",             116,  3842, 113, frameByFrame },
        { "KNB_SCRW.png",                34,  4760, 140, frameByFrame },
        { "KNB_main.png",               151, 22801, 151, frameByFrame },
        { "SLDR_GRN_L.png",             113, 26640, 111, frameByFrame },
        { "SLDR_GRN_R.png",             114, 26640, 111, frameByFrame },
        { "SLDR_BLU_L.png",             114, 26640, 111, frameByFrame },
        { "SLDR_BLU_R.png",             114, 26640, 111, frameByFrame },
        { "SLDR_WHT_L.png",             114, 26529, 111, frameByFrame },
        { "SLDR_WHT_R.png",             114, 26529, 111, frameByFrame },
        { "BTN_GRN_dotted.png",          90,   180,   2 },
        { "BTN_GRN_tripple.png",         90,   180,   2 },
        { "BTN_duck.png",                89,   102,   2 },
        { "BTN_rev_duck.png",            89,   102,   2 },
        { "BTN_gate.png",                89,   102,   2 },
        { "KNB_big_DLY.png",            204, 33005, 161, frameByFrame },
        { "KNB_big_RVB.png",            277, 41600, 160, frameByFrame },
        { "KNB_tripos.png",             217,   672,   3 },
        { "ICON_mout.png",              116,  3842, 113, frameByFrame },
        { "ICON_mixrule.png",           126,   266,   7 },
        { "ICON_bbd_mode.png",          126,    76,   2 },

        // Film-strip displays
        { "CIRC_RED_BIG.png",           251, 35938, 151, frameByFrame },
        { "CIRC_WHT_small.png",         177, 25368, 151, frameByFrame },
        { "CIRC_TRQ_BIG.png",           251, 35938, 151, frameByFrame },
        { "STARS.png",                  368, 78200, 200, sparseFrames },

        // Tap pad, lamps, logo, icons, overlay and the two backgrounds
        { "Tapping_0.png",              109,    90,   1 },
        { "Tapping_1.png",              109,    90,   1 },
        { "Lamp_0.png",                  92,    92,   1 },
        { "Lamp_1.png",                  92,    92,   1 },
        { "LED_clip.png",                87,   174,   2 },
        { "logo.png",                   512,   512,   1 },
        { "ICONS_dry_dly.png",           30,    52,   2 },
        { "ICONS_dry_rev.png",           30,    52,   2 },
        { "OVL_offset.png",              95,    28,   1 },
        { "_K562_background_DR.png",   2002,  1218,   1 },
        { "_K562_background_RD.png",   2002,  1218,   1 },
    };

    inline constexpr int numImages = (int) (sizeof (imageSpecs) / sizeof (imageSpecs[0]));

    constexpr bool sameName (const char* a, const char* b) noexcept
    {
        while (*a != 0 && *a == *b) { ++a; ++b; }
        return *a == *b;
    }

    // The table's row for a file name; the build fails when a reader names an unlisted image.
    constexpr const ImageSpec& specOf (const char* fileName)
    {
        for (const auto& spec : imageSpecs)
            if (sameName (spec.fileName, fileName))
                return spec;
        throw "not an image of the resource table";
    }

    constexpr bool isStoredByFrame (const ImageSpec& spec) noexcept { return spec.storage != wholeImage; }

    // The name of the embedded file: the image's own, or with ".frames" for ".png" when it is
    // stored frame by frame.
    inline std::string storedFileName (const ImageSpec& spec)
    {
        std::string name (spec.fileName);
        if (isStoredByFrame (spec) && name.size() > 4)
            name = name.substr (0, name.size() - 4) + ".frames";
        return name;
    }

    // A ".frames" resource: the magic "K562FRMS", the frame count as a 32-bit little-endian
    // number, then count + 1 offsets of the same form, each from the start of the resource: frame
    // i is the bytes from offset i up to offset i + 1. For frameByFrame they are a PNG. For
    // sparseFrames they are runs, not compressed: for each row, top to bottom, a 16-bit
    // little-endian run count, then per run its first column and its length (16 bits each) and
    // that many pixels as the decoder holds them (premultiplied ARGB in this platform's byte
    // order); every pixel outside the runs is fully transparent.
    namespace FrameFile
    {
        inline constexpr char magic[8] = { 'K', '5', '6', '2', 'F', 'R', 'M', 'S' };
        inline constexpr int headerSize (int frames) noexcept { return 8 + 4 + 4 * (frames + 1); }
    }

    // The typefaces, copied into resources/fonts: the editor's default face and the fallback for
    // the symbols it lacks.
    inline constexpr const char* mainFontFile     = "Roboto-Medium.ttf";
    inline constexpr const char* fallbackFontFile = "DejaVuSans.ttf";
}
