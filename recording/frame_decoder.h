// Decoders of one Data.dat frame payload into a frame record, one per
// layout. Free functions without state, safe from any thread. Each takes a
// zeroed record, reads only inside [payload, payload + length) and returns
// 0, or a positive code when a count would run past the payload: the arrays
// it had not filled then stay empty with count 0.
#pragma once

#include <cstddef>

struct data_frame;

// Family 0 (big-endian words, 16-bit samples, 768 levels, camera and frame
// JPEG). `spl` = 20·log10(level_peak) + 94 in single precision, and
// `spl_corrected` adds 6·log2(gain) when `gain_applied`. Returns 1 on an
// early stop. The second channel holds the bit patterns of the payload's
// 32-bit values read as IEEE-754 single precision.
int decode_frame_family0(const unsigned char* payload, std::size_t length, data_frame& frame,
                         double gain, bool gain_applied);

// Families 1 and 2 (little-endian blocks). Returns 1 when a block before
// the picture runs past the payload, 2 when the picture or the level word
// after it does.
int decode_frame_family1_2(const unsigned char* payload, std::size_t length, data_frame& frame,
                           double gain, bool gain_applied);

// Families 3 to 9 (little-endian 32-bit words, integer samples kept in
// raw_samples and raw_channel2). Returns 1 on an early stop.
int decode_frame_family3_9(const unsigned char* payload, std::size_t length, data_frame& frame,
                           double gain, bool gain_applied);

// The decoder of `family` (0, 1–2, 3 and above).
int decode_data_frame(int family, const unsigned char* payload, std::size_t length, data_frame& frame,
                      double gain, bool gain_applied);
