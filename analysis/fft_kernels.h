// Internal transform step shared by the spectral routines of analysis/:
// the unnormalised real forward FFT of n samples into n/2 + 1 interleaved
// complex values (re0, im0, re1, im1, …). Plans are made once per length
// under one lock and cached for the life of the process; executing them is
// lock-free and safe from any thread.
#pragma once

// `out` holds at least 2 * (n / 2 + 1) floats and never aliases `in`;
// n >= 2. The input is left unchanged.
void fft_r2c(int n, const float* in, float* out);

// The FFTPACK element n - 1 of a transform in the interleaved form: the real
// Nyquist term for even n, the imaginary part of bin (n - 1) / 2 for odd n.
inline float fft_last_element(const float* c, int n)
{
    return c[n];
}
