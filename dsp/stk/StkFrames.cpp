/*
 * Manages the buffer's storage: data_ points into the vector, and bufferSize records how many
 * elements can be used without allocating. Both must change together with the vector, which is why
 * copy and move are written out.
 */
#include "dsp/stk/StkFrames.h"

#include <algorithm>

namespace stk
{

StkFrames::StkFrames (unsigned numFrames, unsigned numChannels)
{
    resize (numFrames, numChannels, 0.0);
}

StkFrames::StkFrames (double value, unsigned numFrames, unsigned numChannels)
{
    resize (numFrames, numChannels, value);
}

void StkFrames::resize (size_t numFrames, unsigned numChannels)
{
    nFrames = (unsigned) numFrames;
    nChannels = numChannels;
    size_ = nFrames * nChannels;

    // Shrinking keeps storage and capacity. Old values stay where they lie, so a new channel count
    // makes them read as other frames.
    if (size_ > bufferSize)
    {
        storage.resize (size_);
        data_ = storage.data();
        bufferSize = size_;
    }
}

void StkFrames::resize (size_t numFrames, unsigned numChannels, double value)
{
    resize (numFrames, numChannels);
    std::fill (data_, data_ + size_, value);
}

// Copies only the elements in use, so the copy's capacity is the source's size, not its capacity.
StkFrames::StkFrames (const StkFrames& other)
    : storage (other.data_, other.data_ + other.size_),
      data_ (storage.empty() ? nullptr : storage.data()),
      nFrames (other.nFrames), nChannels (other.nChannels),
      size_ (other.size_), bufferSize (other.size_)
{
}

StkFrames& StkFrames::operator= (const StkFrames& other)
{
    if (this != &other)
    {
        resize (other.nFrames, other.nChannels);
        std::copy (other.data_, other.data_ + other.size_, data_);
    }

    return *this;
}

StkFrames::StkFrames (StkFrames&& other) noexcept
    : storage (std::move (other.storage)),
      data_ (other.data_), nFrames (other.nFrames), nChannels (other.nChannels),
      size_ (other.size_), bufferSize (other.bufferSize)
{
    // Moving the vector keeps its elements in place, so the pointer taken over stays valid. The
    // source ends as an empty buffer with capacity 0.
    other.data_ = nullptr;
    other.nFrames = other.nChannels = other.size_ = other.bufferSize = 0;
}

StkFrames& StkFrames::operator= (StkFrames&& other) noexcept
{
    if (this != &other)
    {
        storage = std::move (other.storage);
        data_ = other.data_;
        nFrames = other.nFrames;
        nChannels = other.nChannels;
        size_ = other.size_;
        bufferSize = other.bufferSize;
        other.data_ = nullptr;
        other.nFrames = other.nChannels = other.size_ = other.bufferSize = 0;
    }

    return *this;
}

} // namespace stk
