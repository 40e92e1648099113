#!/usr/bin/python3
"""Reads exported WAV and CSV files with scipy and Python's csv module,
independently of the program.

  audio_oracle.py tone <file.wav>
      JSON: rate, frames, channels, peak_dbfs, peak_hz (Hann-windowed FFT
      peak), bin_hz, gain (from the LIST/INFO comment), raw_peak
      (peak / gain: the rendering's level before its one gain) and raw_rms
      (the RMS of the middle 80 % over the gain: the steady level), and
      impurity_db: the power of the middle 80 % farther than 20 Hz from
      the peak, relative to all of it (a jump in phase spreads it).
  audio_oracle.py native <file.wav> <expected.f32>
      expected.f32 holds the recording's values, track after track, as
      little-endian floats. JSON: rate, frames, channels, factors (from the
      comment) and max_error: the largest |sample / factor - expected|
      relative to the track's peak.
  export_oracle.py csv <file.csv>
      JSON: the rows as lists of texts (the header first); fails on a file
      that is not UTF-8 or does not start with the UTF-8 byte-order mark.
"""
import csv
import json
import re
import sys

import numpy as np
import scipy.io.wavfile as wavfile


def comment_of(path):
    data = open(path, "rb").read()
    at = data.find(b"ICMT")
    if at < 0:
        return ""
    size = int.from_bytes(data[at + 4:at + 8], "little")
    return data[at + 8:at + 8 + size].rstrip(b"\0").decode("utf-8")


def number_after(text, name):
    m = re.search(r"\b" + name + r"=([-+0-9.eE]+)", text)
    return float(m.group(1)) if m else None


def read(path):
    rate, data = wavfile.read(path)
    if data.dtype != np.float32:
        raise SystemExit("not 32-bit float: %s" % data.dtype)
    if data.ndim == 1:
        data = data[:, None]
    return rate, data.astype(np.float64)


def tone(path):
    rate, data = read(path)
    x = data[:, 0]
    n = len(x)
    spectrum = np.abs(np.fft.rfft(x * np.hanning(n)))
    gain = number_after(comment_of(path), "gain")
    middle = x[n // 10:n - n // 10]
    power = np.abs(np.fft.rfft(middle * np.hanning(len(middle)))) ** 2
    freqs = np.arange(len(power)) * rate / len(middle)
    near = np.abs(freqs - freqs[np.argmax(power)]) <= 20
    impurity = power[~near].sum() / power.sum()
    peak = float(np.max(np.abs(x)))
    return {
        "rate": int(rate), "frames": n, "channels": data.shape[1],
        "peak_dbfs": 20 * np.log10(peak) if peak > 0 else None,
        "peak_hz": float(np.argmax(spectrum)) * rate / n,
        "bin_hz": rate / n,
        "gain": gain,
        "raw_peak": peak / gain if gain else None,
        "impurity_db": 10 * np.log10(impurity) if impurity > 0 else -300.0,
        "raw_rms": float(np.sqrt(np.mean(x[n // 10:n - n // 10] ** 2))) / gain if gain else None,
    }


def native(path, expected_path):
    rate, data = read(path)
    n, channels = data.shape
    expected = np.fromfile(expected_path, dtype="<f4").astype(np.float64)
    if expected.size != n * channels:
        raise SystemExit("expected %d values, the file has %d" % (expected.size, n * channels))
    expected = expected.reshape(channels, n).T
    comment = comment_of(path)
    factors = [number_after(comment, "factor"), number_after(comment, "factor2")][:channels]
    error = 0.0
    for c in range(channels):
        restored = data[:, c] / factors[c]
        peak = np.max(np.abs(expected[:, c]))
        error = max(error, float(np.max(np.abs(restored - expected[:, c])) / peak))
    return {"rate": int(rate), "frames": n, "channels": channels, "factors": factors,
            "max_error": error, "peak": [float(np.max(np.abs(data[:, c]))) for c in range(channels)]}


if __name__ == "__main__":
    if sys.argv[1] == "tone":
        print(json.dumps(tone(sys.argv[2])))
    elif sys.argv[1] == "csv":
        if open(sys.argv[2], "rb").read(3) != b"\xef\xbb\xbf":
            raise SystemExit("no UTF-8 byte-order mark: " + sys.argv[2])
        with open(sys.argv[2], newline="", encoding="utf-8-sig", errors="strict") as f:
            print(json.dumps(list(csv.reader(f))))
    elif sys.argv[1] == "native":
        print(json.dumps(native(sys.argv[2], sys.argv[3])))
    else:
        raise SystemExit(__doc__)
