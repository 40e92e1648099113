// Internal transform step shared by the spectral routines of analysis/:
// the unnormalised real forward FFT of n samples into n/2 + 1 interleaved
// complex values (re0, im0, re1, im1, …). Plans are made once per length
// under one lock and cached for the life of the process; executing them is
// lock-free and safe from any thread.
#pragma once

// Measured plans of the usual lengths (fft_wisdom.cpp), imported by the
// planner before its first plan.
extern const char k_fft_wisdom[];

// `out` holds at least 2 * (n / 2 + 1) floats and never aliases `in`;
// n >= 2. The input is left unchanged.
void fft_r2c(int n, const float* in, float* out);

// Single precision leaves a transform's bins uncertain by about 2^-24 of
// the frame's energy; a clean periodic signal can cancel a bin to exactly
// zero there, which would read as silence (-inf dB) though the frame is not
// silent. The spectra hold their bins at this floor, which is 0 only for a
// frame of zeros. `energy` is the sum of the squared samples of the frame
// as transformed; the floor is in units of |X|^2.
float fft_power_floor(double energy, int n);
// p[k] = max(p[k], floor) for k = lo … hi.
void fft_apply_floor(float* p, int lo, int hi, float floor);
double fft_frame_energy(const float* x, int n);

// The FFTPACK element n - 1 of a transform in the interleaved form: the real
// Nyquist term for even n, the imaginary part of bin (n - 1) / 2 for odd n.
inline float fft_last_element(const float* c, int n)
{
    return c[n];
}
