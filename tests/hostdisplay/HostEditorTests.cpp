// The editor of the built VST3 module, opened as a DAW opens it, with audio running meanwhile.
#include "HostDisplaySupport.h"

using namespace hostdisplay;

TEST (HostEditor, OpensAtItsSizeResizesAtItsRatioAndReopensAtTheStoredSize)
{
    juce::AudioPluginFormatManager formats;
    auto loaded = vsthost::loadPlugin (formats, bundleUnderTest(), 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    ASSERT_TRUE (instance.hasEditor());

    AudioRunner audio (instance);

    {
        auto editor = openOnDesktop (instance);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1001);
        EXPECT_EQ (editor->getHeight(), 609);

        // A host resize goes through the plug-in's constraint: the ratio stays.
        editor->setSize (1500, 800);
        pumpFor (200);
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1001.0 / 609.0, 2.0 / editor->getHeight())
            << editor->getWidth() << " x " << editor->getHeight();

        editor->setSize (1602, 975);
        pumpFor (200);
        EXPECT_NEAR (editor->getWidth(), 1602, 1);
        EXPECT_NEAR (editor->getHeight(), 975, 1);
    }

    // Closed: the size went into the state; the state chunk carries it to a new editor.
    const auto state = vsthost::getState (instance);
    vsthost::setState (instance, state);
    {
        auto editor = openOnDesktop (instance);
        ASSERT_NE (editor, nullptr);
        EXPECT_NEAR (editor->getWidth(), 1602, 1);
        EXPECT_NEAR (editor->getHeight(), 975, 1);
    }

    EXPECT_TRUE (pumpUntil ([&] { return audio.blocks.load() > 20; }));
    EXPECT_TRUE (audio.finite.load());
}
