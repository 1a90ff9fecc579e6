#pragma once

#include <cstddef>
#include <vector>

namespace stk
{

/** Interleaved buffer of doubles. It only reallocates when it grows beyond its capacity,
    so resizing to a size it has held before never allocates. */
class StkFrames
{
public:
    StkFrames() noexcept = default;
    StkFrames (unsigned numFrames, unsigned numChannels);
    StkFrames (double value, unsigned numFrames, unsigned numChannels);

    /** Sets the counts; reallocates only when frames * channels exceeds the capacity, and then to
        exactly that size, keeping the contents (old and new block both live for the copy). */
    void resize (size_t numFrames, unsigned numChannels = 1);
    /** As resize (frames, channels), then writes the value into every element. The old contents
        are not needed: a block that must grow is released before the new one is taken. */
    void resize (size_t numFrames, unsigned numChannels, double value);

    double& operator[] (size_t n) noexcept                                  { return data_[n]; }
    const double& operator[] (size_t n) const noexcept                      { return data_[n]; }
    double& operator() (size_t frame, unsigned channel) noexcept            { return data_[frame * nChannels + channel]; }
    const double& operator() (size_t frame, unsigned channel) const noexcept { return data_[frame * nChannels + channel]; }

    double* data() noexcept                 { return data_; }
    const double* data() const noexcept     { return data_; }

    unsigned size() const noexcept          { return size_; }
    bool empty() const noexcept             { return size_ == 0; }
    unsigned frames() const noexcept        { return nFrames; }
    unsigned channels() const noexcept      { return nChannels; }
    /** The elements the buffer has reserved: its size since the last growth. */
    unsigned capacity() const noexcept      { return (unsigned) storage.capacity(); }

    StkFrames (const StkFrames& other);
    StkFrames& operator= (const StkFrames& other);
    StkFrames (StkFrames&& other) noexcept;
    StkFrames& operator= (StkFrames&& other) noexcept;

private:
    /** Drops the block (size and capacity 0); the counts are left to the caller. */
    void release() noexcept;

    std::vector<double> storage;        // always exactly as large as it has reserved
    double* data_ = nullptr;
    unsigned nFrames = 0, nChannels = 0, size_ = 0;
};

/** The frame tick of the one-channel blocks: every frame of one channel of an interleaved
    buffer is replaced by tickOne (sample), in place. A channel the buffer lacks is left alone. */
template <typename TickOne>
StkFrames& tickChannel (StkFrames& frames, unsigned channel, TickOne&& tickOne)
{
    if (channel >= frames.channels())
        return frames;

    const unsigned step = frames.channels();
    double* sample = frames.data() + channel;

    for (unsigned i = 0; i < frames.frames(); ++i, sample += step)
        *sample = tickOne (*sample);

    return frames;
}

} // namespace stk
