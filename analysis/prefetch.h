// Software prefetch of the next frame's samples while the current frame is
// computed: frames read from a file lie scattered in the heap, and a
// transform would otherwise wait for every cache line of them. Internal to
// analysis/; a hint only, with no effect on any result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Asks for a block of samples in equal shares, one share per call of
// next_share(), so that the fetch spreads over the work in between.
class share_fetch {
public:
    // samples may be null (nothing to fetch).
    share_fetch(const std::vector<float>* samples, int shares)
    {
        if (samples && !samples->empty() && shares > 0) {
            base_ = reinterpret_cast<const char*>(samples->data());
            lines_ = (samples->size() * sizeof(float) + k_line - 1) / k_line;
            per_share_ = (lines_ + std::size_t(shares) - 1) / std::size_t(shares);
        }
    }

    void next_share()
    {
        const std::size_t end = std::min(lines_, done_ + per_share_);
        for (; done_ < end; ++done_) {
#if defined(__GNUC__)
            __builtin_prefetch(base_ + done_ * k_line, 0, 2);
#endif
        }
    }

private:
    static constexpr std::size_t k_line = 64;
    const char* base_ = nullptr;
    std::size_t lines_ = 0, done_ = 0, per_share_ = 0;
};
