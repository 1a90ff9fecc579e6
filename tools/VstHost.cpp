/*
 * Loads a VST3 bundle as a prepared instance, sets its parameters from text, runs a buffer through
 * it in blocks and moves audio and plug-in state in and out. The functions keep no state of their
 * own; everything lives in objects the caller passes in or receives. loadPlugin comes first, and
 * the instance it returns can go straight to the other functions. During processing,
 * processInBlocks moves the TempoPlayHead on and the plug-in reads it back through getPosition.
 * Errors come back as text for the caller to show, not as exceptions.
 */
#include "VstHost.h"

namespace vsthost
{
    // Describes a transport that is always playing. processInBlocks advances the position only
    // after a block, so during processBlock this is the block's first sample: 24000 at 48000 Hz
    // reads as 0.5 s. The default time signature is 4/4, and the position in quarter notes stays
    // unset.
    juce::Optional<juce::AudioPlayHead::PositionInfo> TempoPlayHead::getPosition() const
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / sampleRate);
        info.setTimeSignature (TimeSignature {});
        info.setIsPlaying (true);
        return info;
    }

    // On failure the result has an error text and no instance. On success the instance is already
    // prepared, so a caller that wants to query or change the layout must release it first, as
    // info in HostMain.cpp does.
    LoadResult loadPlugin (juce::AudioPluginFormatManager& formats, const juce::String& bundlePath,
                           double sampleRate, int blockSize)
    {
        LoadResult result;

        // The manager takes ownership of the format. Adding it only to an empty manager lets one
        // manager serve many loads without collecting duplicates.
        if (formats.getNumFormats() == 0)
            formats.addFormat (new juce::VST3PluginFormat());

        const juce::File bundle (bundlePath);
        if (! bundle.exists())
        {
            result.error = "no plug-in bundle at " + bundlePath;
            return result;
        }

        // Stays null if the caller's manager holds other formats only; the list of descriptions is
        // then empty and the load ends with the error below.
        juce::VST3PluginFormat* vst3 = nullptr;
        for (int i = 0; i < formats.getNumFormats(); ++i)
            if (auto* f = dynamic_cast<juce::VST3PluginFormat*> (formats.getFormat (i)))
                vst3 = f;

        // One bundle may describe several plug-ins; the first one found is used.
        juce::OwnedArray<juce::PluginDescription> descriptions;
        if (vst3 != nullptr)
            vst3->findAllTypesForFile (descriptions, bundle.getFullPathName());

        if (descriptions.isEmpty())
        {
            result.error = "no VST3 plug-in found in " + bundlePath;
            return result;
        }

        juce::String error;
        result.instance = formats.createPluginInstance (*descriptions[0], sampleRate, blockSize, error);
        if (result.instance == nullptr)
        {
            result.error = "could not load " + bundlePath + (error.isNotEmpty() ? ": " + error : juce::String());
            return result;
        }

        // Only the main buses are asked to be stereo; others, such as a side chain, keep their
        // layout. The checks matter for a plug-in without inputs, which has no element 0.
        // processInBlocks sizes its block from the channel counts the instance reports, so it does
        // not depend on this request being granted.
        auto layout = result.instance->getBusesLayout();
        if (! layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        if (! layout.outputBuses.isEmpty())
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        result.instance->setBusesLayout (layout);

        // Comes after the layout, which has to be settled before the plug-in becomes active.
        result.instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        result.instance->prepareToPlay (sampleRate, blockSize);
        return result;
    }

    // getExtensions calls the visitor back with the client that matches the plug-in's format. For
    // anything but VST3 the pointer keeps its null default. No reference is added here, so the
    // pointer must not be used after the plug-in is gone.
    Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
    {
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override   { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        plugin.getExtensions (visitor);
        return visitor.component;
    }

    // The match is exact, including case, and the first of several equal names wins. Null means no
    // match.
    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;
        return nullptr;
    }

    // Skips one sign and one decimal point, then wants a digit. "-.5 dB" passes, while "-inf" and
    // "loud" do not. What follows the digit is not checked, so units may be written.
    static bool startsWithNumber (const juce::String& text)
    {
        auto t = text.trimStart();
        if (t.startsWithChar ('+') || t.startsWithChar ('-'))
            t = t.substring (1);
        if (t.startsWithChar ('.'))
            t = t.substring (1);
        return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
    }

    // Returns an empty string on success and otherwise the message to show, with the parameter
    // left as it was.
    juce::String setParameterFromText (juce::AudioProcessor& processor, const juce::String& name, const juce::String& text)
    {
        auto* parameter = findParameter (processor, name);
        if (parameter == nullptr)
            return "unknown parameter \"" + name + "\"";

        // Switches and choices take their names ("1/8", "OUT"); a hosted VST3 parameter shows
        // that it is one only through its step count.
        const bool takesNames = parameter->isDiscrete() || parameter->isBoolean()
                                || ! parameter->getAllValueStrings().isEmpty();
        // getValueForText has no way to report failure, so a word given to a continuous parameter
        // has to be stopped here or it would be set as some value.
        if (! takesNames && ! startsWithNumber (text))
            return "bad number \"" + text + "\" for parameter \"" + name + "\"";

        // This is the normalised value from 0 to 1, not the number in the text. The gesture calls
        // around the change must stay paired.
        const float normalised = parameter->getValueForText (text);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
        return {};
    }

    // Splits at the first "=", so the text may contain more of them: "Mix = 50 %" gives "Mix" and
    // "50 %". An empty text is accepted here and left to the parameter to judge.
    bool splitAssignment (const juce::String& assignment, juce::String& name, juce::String& text)
    {
        const int equals = assignment.indexOfChar ('=');
        // Covers both a missing "=" (-1) and one with nothing before it (0). A name of spaces only
        // gets past this and fails the last check.
        if (equals <= 0)
            return false;

        name = assignment.substring (0, equals).trim();
        text = assignment.substring (equals + 1).trim();
        return name.isNotEmpty();
    }

    // Replaces audio with the processor's output. The processor must already be prepared for at
    // least blockSize samples, and blockSize must be 1 or more.
    void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize,
                          TempoPlayHead* playHead)
    {
        if (playHead != nullptr)
        {
            // The fallback keeps getPosition from dividing by zero when the processor has no rate
            // yet. setPlayHead keeps only a pointer, so the play head must live as long as the
            // processor goes on processing.
            playHead->setSampleRate (processor.getSampleRate() > 0 ? processor.getSampleRate() : 48000.0);
            processor.setPlayHead (playHead);
        }

        juce::MidiBuffer midi;
        // processBlock needs room for the larger of the input and output counts, and the copy
        // loops need a block channel for each channel of audio.
        const int channels = juce::jmax (audio.getNumChannels(), processor.getTotalNumInputChannels(),
                                         processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, blockSize);

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            // The last block may be shorter: 1000 samples in blocks of 512 are processed as 512
            // and 488.
            const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
            // The last flag reuses the existing memory for a shorter block. Without the clear,
            // channels that audio does not fill would feed the previous block's output back in.
            block.setSize (channels, length, false, false, true);
            block.clear();
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, audio, ch, start, length);

            processor.processBlock (block, midi);

            // Output channels beyond those of audio are dropped.
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                audio.copyFrom (ch, start, block, ch, 0, length);

            if (playHead != nullptr)
                playHead->advance (length);
        }
    }

    // The same arguments give the same signal. It has at least one sample, and notes that do not
    // fit into a short length are cut or left out.
    juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds)
    {
        const int length = juce::jmax (1, (int) (sampleRate * seconds));
        juce::AudioBuffer<float> audio (2, length);
        audio.clear();

        // Four plucked notes, alternating sides, then a short chord in the middle.
        const double notes[] = { 220.0, 330.0, 277.18, 440.0 };
        for (int n = 0; n < 4; ++n)
        {
            // The notes start at 0.1, 0.55, 1.0 and 1.45 s and last 0.3 s, so 0.15 s of silence
            // between them lets echoes be heard.
            const int onset = (int) (sampleRate * (0.1 + 0.45 * n));
            const int channel = n % 2;
            for (int i = 0; onset + i < length && i < (int) (sampleRate * 0.3); ++i)
            {
                const double t = i / sampleRate;
                // Falls to about 0.015 by the end of the note, so the cut there is hardly a step.
                const double envelope = std::exp (-t * 14.0);
                const double s = envelope * (std::sin (2.0 * juce::MathConstants<double>::pi * notes[n] * t)
                                             + 0.3 * std::sin (4.0 * juce::MathConstants<double>::pi * notes[n] * t));
                audio.addSample (channel, onset + i, (float) (0.5 * s));
                audio.addSample (1 - channel, onset + i, (float) (0.15 * s));
            }
        }

        // Starts 0.35 s after the last note ends and stops at 2.7 s. Three sines at 0.2 each stay
        // within 0.6, equal on both sides.
        const int chordOnset = (int) (sampleRate * 2.1);
        for (int i = 0; chordOnset + i < length && i < (int) (sampleRate * 0.6); ++i)
        {
            const double t = i / sampleRate;
            const double envelope = std::exp (-t * 6.0);
            double s = 0.0;
            for (double f : { 196.0, 246.94, 293.66 })
                s += std::sin (2.0 * juce::MathConstants<double>::pi * f * t);
            audio.addSample (0, chordOnset + i, (float) (0.2 * envelope * s));
            audio.addSample (1, chordOnset + i, (float) (0.2 * envelope * s));
        }

        return audio;
    }

    // audio and sampleRate are changed only once all checks have passed; error is set only on
    // failure. registerBasicFormats brings in more than WAV, so an AIFF file is read as well.
    bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
    {
        if (! file.existsAsFile())
        {
            error = "no such file " + file.getFullPathName();
            return false;
        }

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0)
        {
            error = "cannot read audio from " + file.getFullPathName();
            return false;
        }

        // Buffer lengths are int, so a longer file would overflow the cast below.
        if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max())
        {
            error = "audio file too long: " + file.getFullPathName();
            return false;
        }

        const int length = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> fileAudio ((int) reader->numChannels, length);
        reader->read (&fileAudio, 0, length, 0, true, true);

        // Mono files feed both sides; further channels are dropped.
        audio.setSize (2, length);
        audio.copyFrom (0, 0, fileAudio, 0, 0, length);
        audio.copyFrom (1, 0, fileAudio, fileAudio.getNumChannels() > 1 ? 1 : 0, 0, length);
        sampleRate = reader->sampleRate;
        return true;
    }

    // Writes to a temporary file beside the target and swaps it in at the end. On failure an
    // existing target stays as it was, and the temporary file is deleted with its object.
    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
    {
        const auto directory = file.getParentDirectory();
        if (! directory.isDirectory())
        {
            error = "no such folder " + directory.getFullPathName();
            return false;
        }

        juce::TemporaryFile temporary (file);
        {
            // The inner scope is needed: the writer completes the WAV header and closes the stream
            // when destroyed, which must happen before the file is moved.
            std::unique_ptr<juce::FileOutputStream> stream (temporary.getFile().createOutputStream());
            if (stream == nullptr || ! stream->openedOk())
            {
                error = "cannot write " + file.getFullPathName();
                return false;
            }

            juce::WavAudioFormat wav;
            // The file holds 24-bit integers, so samples beyond full scale are clipped.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
            if (writer == nullptr)
            {
                error = "cannot write a WAV file at this rate: " + juce::String (sampleRate);
                return false;
            }

            // The writer now owns the stream and deletes it. Releasing it earlier would leak it
            // when no writer could be made; not releasing it would delete it twice.
            stream.release();
            if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            {
                error = "writing failed: " + file.getFullPathName();
                return false;
            }
        }

        if (! temporary.overwriteTargetFileWithTemporary())
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        return true;
    }

    juce::MemoryBlock getState (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // JUCE takes the size as an int and returns nothing, so a caller learns the effect only by
    // reading the parameters afterwards.
    void setState (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // Numbers the lines from 1 and shows each default as the parameter's own text, not as the
    // normalised value. Names longer than 16 characters push the later columns to the right.
    juce::StringArray describeParameters (juce::AudioProcessor& processor)
    {
        juce::StringArray lines;
        const auto& parameters = processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* p = parameters[i];
            lines.add (juce::String (i + 1).paddedLeft (' ', 2) + "  " + p->getName (64).paddedRight (' ', 16)
                       + "  default " + p->getText (p->getDefaultValue(), 64).quoted()
                       + "  steps " + juce::String (p->getNumSteps()));
        }
        return lines;
    }
}
