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

    if (size_ > storage.size())
    {
        // reserve takes exactly what it is asked for; growing by resize alone would reserve up to
        // twice the size (an 18 s line at 48 kHz held 12.7 MB for 6.9 MB of samples).
        storage.reserve (size_);
        storage.resize (size_);
        data_ = storage.data();
    }
}

void StkFrames::resize (size_t numFrames, unsigned numChannels, double value)
{
    // Every element is overwritten below: a block that must grow goes before the new one comes,
    // so the two are never held at once.
    if ((unsigned) numFrames * numChannels > storage.size())
        release();

    resize (numFrames, numChannels);
    std::fill (data_, data_ + size_, value);
}

void StkFrames::release() noexcept
{
    std::vector<double>().swap (storage);
    data_ = nullptr;
}

StkFrames::StkFrames (const StkFrames& other)
    : storage (other.data_, other.data_ + other.size_),
      data_ (storage.empty() ? nullptr : storage.data()),
      nFrames (other.nFrames), nChannels (other.nChannels),
      size_ (other.size_)
{
}

StkFrames& StkFrames::operator= (const StkFrames& other)
{
    if (this != &other)
    {
        if (other.size_ > storage.size())
            release();

        resize (other.nFrames, other.nChannels);
        std::copy (other.data_, other.data_ + other.size_, data_);
    }

    return *this;
}

StkFrames::StkFrames (StkFrames&& other) noexcept
    : storage (std::move (other.storage)),
      data_ (other.data_), nFrames (other.nFrames), nChannels (other.nChannels),
      size_ (other.size_)
{
    other.release();
    other.nFrames = other.nChannels = other.size_ = 0;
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
        other.release();
        other.nFrames = other.nChannels = other.size_ = 0;
    }

    return *this;
}

} // namespace stk
