// Spectral primitives: the real forward FFT in FFTPACK's packing, the analysis
// window, magnitude / level / power spectra and the averaged level spectrum
// of a recording. Everything works in single precision in the caller's
// arrays; only amplitude_spectrum keeps storage of its own (per thread).
// Safe from any thread on distinct buffers. Nothing here fails visibly:
// a log of zero gives -inf, which the averaging treats as its stop signal.
// Level and power bins are held at the rounding floor of single precision
// (2^-48 of the frame's energy), so only a frame of zeros reaches -inf.
#pragma once

#include <QPointF>
#include <QVector>
#include <memory>
#include <vector>

struct data_frame;

// Work area of a transform of length n: a factor table of n + 15 ints and a
// work array of 2n + 15 floats (aligned for SIMD), freed with the area.
// Move-only.
class fft_buffers {
public:
    // Frees what FFTW's aligned allocation gave.
    struct aligned_free {
        void operator()(float* p) const;
    };

    fft_buffers() = default;
    // Empty for n < 1 or when the memory is not there.
    explicit fft_buffers(int n);
    bool empty() const { return !work_; }
    // Null while empty.
    int* table() { return table_.empty() ? nullptr : table_.data(); }
    float* work() { return work_.get(); }

private:
    std::vector<int> table_;
    std::unique_ptr<float[], aligned_free> work_;
};

// Unnormalised real forward transform of frame[0 … n-1], in place, packed
// as FFTPACK packs it: [r0, r1, i1, r2, i2, …] with the real Nyquist term
// last for even n. n = 1 leaves the sample as it is.
void real_fft_forward(int n, float* frame, int* table, float* work);

// values[i] = 1 - cos(2*pi*i / n): a periodic Hann window of peak 2, mean 1.
void analysis_window(float* values, int n);

// Bins 0 … n/2 of the unscaled magnitude, written over frame[0 … n/2].
void amplitude_spectrum(int n, float* frame);
// Bins 0 … n/2 as the RMS level of each bin's sinusoid in dB (sample units).
void level_spectrum_db(int n, float* frame, int* table, float* work);
// Bins 0 … n/2 as mean-square values (one-sided).
void power_spectrum(int n, float* frame, int* table, float* work);

// The averaged level spectrum of frames[0 … frame_count-1] (dB re 20 uPa,
// samples times `scale` Pa per unit), over the bins of range_start_hz …
// range_end_hz at the integer bin width fs / n. Appends one point per bin to
// `series`; *out_max / *out_min are the y extremes (lowest / highest float
// when no point), *out_first_hz / *out_last_hz the first and last x.
// `work_frame` and `average` hold n floats each. A band end above fs / 2 is
// clipped to the last bin (logged); a band whose start lies above its end
// gives no points. The averaging stops before the first frame whose band
// holds a NaN or an infinite level (a silent or empty frame); frames shorter
// than n are zero-padded.
void recording_level_spectrum(const std::vector<data_frame>& frames, int frame_count, float scale,
                              int n, float* work_frame, float* out_max, float* out_min,
                              QVector<QPointF>& series, float* average, int* table, float* work,
                              int fs, int range_start_hz, int range_end_hz,
                              double* out_first_hz, double* out_last_hz);
