// Writes analysis/fft_wisdom.cpp: FFTW's best plans (FFTW_PATIENT, about a
// minute of trials) for the transform lengths of the detail analysis, in
// both alignments the library plans (see make_plan in analysis/fft.cpp).
// Run it on an idle machine after an FFTW upgrade, or when the frame
// lengths change:
//     build-bench/bench/analysis/taqs_fft_wisdom > analysis/fft_wisdom.cpp
#include <fftw3.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int main()
{
    // 1920: spectrogram segments; 2000: the discharge RMS history; frames
    // of 20 ms at 192 and 200 kHz, and of 40 ms (the camera models).
    const int lengths[] = {1920, 2000, 3840, 4000, 7680, 8000};
    for (int n : lengths) {
        for (unsigned extra : {0u, unsigned(FFTW_UNALIGNED)}) {
            float* in = fftwf_alloc_real(std::size_t(n));
            fftwf_complex* out = fftwf_alloc_complex(std::size_t(n / 2 + 1));
            fftwf_plan plan = in && out ? fftwf_plan_dft_r2c_1d(n, in, out, FFTW_PATIENT | extra) : nullptr;
            if (!plan) {
                std::fprintf(stderr, "taqs_fft_wisdom: no plan for %d points\n", n);
                return 1;
            }
            fftwf_destroy_plan(plan);
            fftwf_free(in);
            fftwf_free(out);
        }
    }
    char* wisdom = fftwf_export_wisdom_to_string();
    if (!wisdom)
        return 1;
    std::printf("// FFTW wisdom (%s): patient plans of the real transforms of\n"
                "// 1920, 2000, 3840, 4000, 7680 and 8000 points, aligned and unaligned,\n"
                "// written by bench/analysis/fft_wisdom_gen.cpp. Estimated plans of these\n"
                "// lengths take about one and a half times as long; the planner takes\n"
                "// this wisdom before its first plan, and an FFTW that does not know it\n"
                "// (another version or build) refuses it and estimates as before.\n"
                "#include \"analysis/fft_kernels.h\"\n\n"
                "const char k_fft_wisdom[] = R\"wisdom(%s)wisdom\";\n",
                fftwf_version, wisdom);
    std::free(wisdom);
    return 0;
}
