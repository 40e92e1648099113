#!/usr/bin/python3
"""Independent numpy reference of the recording analysis.

It reads Data.dat itself and computes, vectorised in double precision, what
the detail processor computes in single precision: the averaged level
spectrum, the spectrogram values and image, the phase-resolved scatter with
its classification, and the leak figures.

    oracle.py check <folder> <start> <count> <height> <results.json>
        compares the C++ results (written by oracle_test) with the
        reference; prints every mismatch and exits 1 when there is one.
    oracle.py time <folder> <start> <count> <height> <repeats>
        prints one JSON object with the reference's time per section in
        seconds (best of the repeats), for the benchmarks.
    oracle.py density <folder> <start> <count> <mains> <analyze.json>
        compares the density and the criticality that `taqs analyze
        --mains <mains>` printed (its JSON document) with the reference.
    oracle.py assess <start> <count> <mains> <folder> ...
        prints, per folder, the figures a discharge finding is scored from
        (JSON array: mains, type, grade, level_db, pulses_per_cycle,
        warning_db, critical_db, has_signal), for tests that work out the
        criticality themselves.
"""
import json
import math
import struct
import sys
import time

import numpy as np

FAMILIES = {"TavroAqsApp": 0, "TavroQuorelApp": 1, "audiomap": 2, "R705": 9}


def family_of(app_name):
    return FAMILIES.get(app_name, 3)


def has_index_tail(version):
    parts = (version[1:] + "...").split(".")[:4]
    nums = [int(p) if p.isdigit() else 0 for p in parts]
    return nums[0] * 10**9 + nums[1] * 10**6 + nums[2] * 10**3 + nums[3] >= 1000000055


class recording:
    """Header values and frames of one Data.dat."""

    def __init__(self, path):
        data = open(path, "rb").read()
        head = struct.unpack_from("<I", data, 0)[0]
        h = json.loads(data[4:4 + head].decode("utf-8"))
        self.header = h
        self.family = family_of(h.get("app_name", ""))
        bf = h.get("beamforming")
        self.fs = int(bf.get("daq", 192000)) if isinstance(bf, dict) else 0
        self.mic = float(bf.get("micSensitivity", 50.0)) if isinstance(bf, dict) else 0.0
        self.range_start = int(h.get("freqRangeStart", 2000 if self.family == 2 else 5000))
        self.range_end = int(h.get("freqRangeEnd", self.fs // 2))
        self.distance = float(h.get("geometry", {}).get("distance", 0.0))
        self.distance_correct = bool(h.get("distanceCorrectEnable", False))
        self.warning = float(h.get("prpd_peak_warning", 30.0))
        self.critical = float(h.get("prpd_peak_critical", 50.0))
        self.hnr = float(h.get("prpd_hnr", 30.0))
        area = 4 + head
        end = len(data)
        index = None
        if self.family >= 3:
            k = struct.unpack_from("<I", data, end - 4)[0]
            l = struct.unpack_from("<I", data, end - 8 - k)[0]
            index = json.loads(data[end - 8 - k - l:end - 8 - k])["index_table"]
            end = end - 8 - k - l
        elif self.family == 2 or (self.family == 0 and has_index_tail(h.get("app_version", "0.0.0.0"))):
            k = struct.unpack_from("<I", data, end - 4)[0]
            index = json.loads(data[end - 4 - k:end - 4])["index_table"]
            end = end - 4 - k
        order = "<" if self.family >= 3 else ">"
        offsets = []
        if index is not None:
            offsets = [area + o for o in index]
        else:
            at = area
            while at + 4 <= end:
                n = struct.unpack_from(order + "I", data, at)[0]
                if at + 4 + n > end:
                    break
                offsets.append(at)
                at += 4 + n
        self.frames = []
        self.spl = []
        for at in offsets:
            n = struct.unpack_from(order + "I", data, at)[0]
            p = data[at + 4:at + 4 + n]
            self.frames.append(self._samples(p))
        self.first_payload = data[offsets[0] + 4:] if offsets else b""

    def _samples(self, p):
        if self.family == 0:
            n = struct.unpack_from(">I", p, 4)[0]
            return np.frombuffer(p, dtype=">i2", count=n, offset=8).astype(np.float32)
        if self.family in (1, 2):
            a = struct.unpack_from("<I", p, 16)[0]
            b = struct.unpack_from("<I", p, 20 + a)[0]
            m = struct.unpack_from("<I", p, 24 + a + b)[0]
            s = struct.unpack_from("<I", p, 28 + a + b + m)[0]
            entries = np.frombuffer(p, dtype="<f4", count=s // 4, offset=32 + a + b + m)
            return entries[0::2].astype(np.float32)
        n = struct.unpack_from("<I", p, 12)[0]
        return np.frombuffer(p, dtype="<i4", count=n, offset=16).astype(np.float32)

    def scale(self):
        if self.family == 0:
            s = (1000.0 / self.mic) * 1.407374883553 * 2.0**-14
            if self.distance_correct and self.distance > 0:
                s *= self.distance
            return np.float32(s)
        if self.family in (1, 2):
            return np.float32(41.666666666666664)
        return np.float32(self.mic)

    def window(self, start, count):
        total = len(self.frames)
        s = start
        if total - s < count:
            s = max(0, total - count)
        return s, np.stack(self.frames[s:s + count])


def colormap():
    """The 256 entries of the spectrogram's colour map, violet to red."""
    red = [128, 128, 126, 123, 121, 118, 116, 113, 111, 108, 106, 103, 101, 98, 96, 93, 91, 88,
           86, 83, 81, 78, 76, 73, 71, 68, 66, 63, 60, 58, 55, 53, 50, 48, 45, 43, 40, 38,
           35, 33, 30, 28, 25, 23, 20, 18, 15, 13, 10, 8, 5, 3]
    m = np.zeros((256, 3), int)
    i = np.arange(256)
    m[:52] = np.column_stack([red, np.zeros(52), np.full(52, 255)])
    s = (i >= 52) & (i <= 102)
    m[s] = np.column_stack([np.zeros(s.sum()), 5 * (i[s] - 52) + 1, np.full(s.sum(), 255)])
    s = (i >= 103) & (i <= 153)
    m[s] = np.column_stack([np.zeros(s.sum()), np.full(s.sum(), 255), 252 - 5 * (i[s] - 103)])
    s = (i >= 154) & (i <= 204)
    m[s] = np.column_stack([3 + 5 * (i[s] - 154), np.full(s.sum(), 255), np.zeros(s.sum())])
    s = (i >= 205) & (i <= 254)
    m[s] = np.column_stack([np.full(s.sum(), 255), 251 - 5 * (i[s] - 205), np.zeros(s.sum())])
    m[255] = (255, 0, 0)
    return m


def power_bins(x):
    """One-sided bin powers of the rows of x as FFTPACK's packing defines
    them, times n*n: c0^2, 2|X_k|^2, 2*(element n-1)^2; held at the
    single-precision floor 2^-48 * n * energy."""
    n = x.shape[1]
    c = np.fft.rfft(x.astype(np.float64), axis=1)
    p = 2.0 * (c.real**2 + c.imag**2)
    p[:, 0] = c[:, 0].real**2
    half = n // 2
    last = c[:, half].real if n % 2 == 0 else c[:, half].imag
    p[:, half] = 2.0 * last**2
    floor = (x.astype(np.float64)**2).sum(axis=1, keepdims=True) * n * 2.0**-48
    return np.maximum(p[:, :half + 1], floor)


def reference_spectrum(rec, frames):
    n = frames.shape[1]
    width = rec.fs // n
    ks = max(0, rec.range_start // width)
    ke = min(n // 2, rec.range_end // width)
    if ke < ks:
        return np.zeros((0, 2))
    x = frames * rec.scale()
    with np.errstate(divide="ignore"):
        level = 10.0 * np.log10(power_bins(x)[:, ks:ke + 1]) - 20.0 * math.log10(n)
    bad = ~np.isfinite(level).all(axis=1)
    used = int(np.argmax(bad)) if bad.any() else len(level)
    # a_f = 0.1 (l_f + 94) + 0.9 a_{f-1} from a_0 = 0, as one weighted sum.
    weights = 0.1 * 0.9 ** np.arange(used - 1, -1, -1)
    average = weights @ (level[:used] + 94.0) if used else np.zeros(ke - ks + 1)
    freqs = ks * width + np.arange(ke - ks + 1) * width
    return np.column_stack([freqs, average])


def reference_stft(rec, frames, height, nf=1920, hop=960, group=4):
    c, s = frames.shape
    wb = rec.fs // nf
    ks = max(0, rec.range_start // wb)
    ke = min(nf // 2, rec.range_end // wb)
    rows = ke - ks
    segs = (s * c - nf) // hop + 1 if s * c >= nf else 0
    wc = max(0, segs) // group
    wc -= wc % 4
    if rows < 1 or wc < 1:
        return None
    stream = frames.reshape(-1)
    # Frame 0's segments, then per later frame the boundary segment (last
    # hop samples of the previous frame + the first nf - hop of this one)
    # and its own segments: with equal frames these are the stream's
    # segments at multiples of hop inside the frame plus the one across.
    starts0 = np.arange(0, s - nf + 1, hop)
    starts = [starts0]
    for l in range(1, c):
        starts.append(np.concatenate([[l * s - hop], l * s + starts0]))
    starts = np.concatenate(starts)
    filled = min(wc, len(starts) // group)
    starts = starts[:filled * group]
    idx = starts[:, None] + np.arange(nf)[None, :]
    win = (1.0 - np.cos(2.0 * np.pi * np.arange(nf) / nf)).astype(np.float32)
    seg = stream[idx] * win
    power = power_bins(seg)[:, ks:ke] / (nf * nf)
    # P_i = 0.9 P_(i-1) + 0.1 p_i from P_0 = p_0, as a prefix scan: after
    # the pass of shift s every P_i holds the terms of the last 2s inputs.
    smooth = 0.1 * power
    smooth[0] = power[0]
    shift, coef = 1, 0.9
    while shift < len(smooth):
        smooth[shift:] = smooth[shift:] + coef * smooth[:-shift]
        shift, coef = 2 * shift, coef * coef
    with np.errstate(divide="ignore"):
        logs = np.log10(smooth)
    values = logs.reshape(filled, group, rows).mean(axis=1).T[::-1]  # row 0 = bin ke - 1
    finite = np.isfinite(values)
    vmin, vmax = (values[finite].min(), values[finite].max()) if finite.any() else (0.0, 0.0)
    # Columns the segments do not reach take the minimum.
    values = np.concatenate([values, np.full((rows, wc - filled), vmin)], axis=1)
    if 0 < height < rows:
        g = rows / height
        r = np.arange(height)
        first = np.floor(r * g + 0.5).astype(int)
        last = np.minimum(rows - 1, np.floor((r + 1) * g + 0.5).astype(int))
        values = np.stack([values[a:b + 1].max(axis=0) for a, b in zip(first, last)])
    with np.errstate(invalid="ignore", divide="ignore"):
        x = (values - vmin) / (vmax - vmin) * 255.0
    index = np.where(x >= 0, np.minimum(np.nan_to_num(x, posinf=255), 255), 0).astype(int)
    return {"values": values, "index": index, "min": vmin, "max": vmax}


def bin_edges(n, fs, mains, b):
    """First sample of every phase bin k = c*B + p up to past n samples:
    floor(k * fs / (B * f)) in 64-bit integers."""
    top = n * b * mains // fs + 2
    return np.arange(top + 1, dtype=np.int64) * fs // (b * mains)


def bin_peaks(stream, fs, mains, b):
    """Peak |x| of every complete bin of the stream, float32."""
    n = len(stream)
    edges = bin_edges(n, fs, mains, b)
    nbins = int(np.searchsorted(edges, n, side="right")) - 1
    if nbins <= 0:
        return np.zeros(0, np.float32)
    x = np.abs(stream[:edges[nbins]].astype(np.float32))
    return np.maximum.reduceat(x, edges[:nbins]).astype(np.float32)


def reference_density(rec, frames, mains, rows=64):
    """Counts rows x B of every complete mains cycle, row 0 the lowest."""
    fs = rec.fs
    b = 200 if fs == 200000 else 192
    stream = frames.reshape(-1)
    cycles = len(stream) * mains // fs
    peaks = bin_peaks(stream, fs, mains, b)[:cycles * b]
    counts = np.zeros((rows, b), np.int64)
    if len(peaks):
        lo, hi = float(peaks.min()), float(peaks.max())
        rng = hi - lo
        y = (peaks.astype(np.float64) - lo) / rng if rng > 0 else np.zeros(len(peaks))
        row = np.minimum(rows - 1, np.floor(float(rows) * y).astype(np.int64))
        phase = np.arange(len(peaks)) % b
        np.add.at(counts, (row, phase), 1)
    return cycles, counts


def reference_prpd(rec, frames, mains=50):
    fs = rec.fs
    b = 200 if fs == 200000 else 192
    cycles, rows = int(math.floor(0.4 * mains + 1e-9)), 120
    ring_len = b * cycles
    peaks = bin_peaks(frames.reshape(-1), fs, mains, b)
    nbins = len(peaks)
    # Ring after folding: entry of bin j sits at j mod ring_len; the newest
    # write wins; complete cycles set their slot's extremes.
    ring = np.zeros(ring_len, np.float32)
    keep = peaks[-ring_len:]
    first = nbins - len(keep)
    ring[(first + np.arange(len(keep))) % ring_len] = keep
    ncyc = nbins // b
    cyc = peaks[:ncyc * b].reshape(ncyc, b)
    maxs = np.zeros(cycles, np.float32)
    mins = np.full(cycles, np.float32(3.4028235e38))
    slots = np.arange(ncyc) % cycles
    maxs[slots[-cycles:]] = cyc.max(axis=1)[-cycles:]
    mins[slots[-cycles:]] = cyc.min(axis=1)[-cycles:]
    top, low = maxs.max(), mins.min()
    span = np.float32(top - low)
    index = nbins % ring_len
    order = (index + np.arange(ring_len)) % ring_len
    written = min(nbins, ring_len)
    order = order[order < written] if nbins < ring_len else order
    points = np.zeros((0, 2))
    if span > 0:
        y = ((ring[order] - low) / span).astype(np.float32)
        ok = (y >= 0) & (y <= 1)
        pos, y = order[ok], y[ok]
        phase = pos % b
        row = (np.float32(rows - 1) * y).astype(int)
        _, first_of = np.unique(phase * rows + row, return_index=True)
        first_of.sort()
        step = 1.8 if fs == 200000 else 1.875
        points = np.column_stack([phase[first_of] * step, y[first_of]])

    # RMS history: per frame, windows every hop, the last ones cut at the
    # frame's end; the last second of them.
    window = int(math.floor(fs * 0.001 + 1e-9))
    hop = window // 2
    c, s = frames.shape
    per = s // hop
    sq = frames.astype(np.float64)**2
    csum = np.concatenate([np.zeros((c, 1)), np.cumsum(sq, axis=1)], axis=1)
    st = np.arange(per) * hop
    en = np.minimum(st + window, s)
    rms = np.sqrt((csum[:, en] - csum[:, st]) / (en - st)).reshape(-1)
    length = int(math.floor(fs / hop + 1e-9))
    history = np.zeros(length)
    take = rms[-length:]
    history[length - len(take):] = take
    return points, history


def reference_classify(x, hnr_limit, warning, critical, mains=50, figures=False):
    """(type, grade, acceptance); with figures also the level in dB and
    the pulses per cycle."""
    length = len(x)
    per = int(round(1.0 / mains / 0.0005))
    a, bmin = x.max(), x.min()
    csum = np.concatenate([[0.0], np.cumsum(x)])
    k = np.arange(length)
    lo = np.maximum(0, k - (per - 1))
    mean = (csum[k + 1] - csum[lo]) / (k - lo + 1)
    above = (x >= mean) & (k > per)
    changes = np.nonzero(np.diff(above.astype(int)))[0] + 1
    trans = np.concatenate([[0], changes])
    t = bmin + 0.75 * (a - bmin)
    peaks, widths = [], []
    for i in range(0, len(trans) - 2, 2):
        p0, p2 = trans[i], trans[i + 2]
        seg = x[p0:p2 + 1]
        q = int(np.argmax(seg))
        o = seg[q]
        with np.errstate(divide="ignore", invalid="ignore"):
            if not (np.float64(o) / bmin > 2):
                continue
        back = np.nonzero(seg[q::-1] < t)[0]
        fwd = np.nonzero(seg[q:] < t)[0]
        if len(back) == 0 or len(fwd) == 0 or back[0] + fwd[0] < 1:
            continue
        peaks.append(o)
        widths.append((back[0] + fwd[0]) * 0.0005)
    n = len(peaks)
    rate = n / (length / float(per))
    candidate = min(rate, 0.8) / 0.8 * 100.0
    mean_peak = float(np.mean(peaks)) if n else 1e-8
    mean_width = float(np.mean(widths)) if n else 0.0
    level = 20 * math.log10(mean_peak) + 94
    spec = np.abs(np.fft.rfft(x.astype(np.float32).astype(np.float64)))
    res = 1.0 / (length * 0.0005)
    h1, h2 = int(round(mains / res)), int(round(2 * mains / res))
    a1 = spec[h1] / length * math.sqrt(2)
    a2 = spec[h2] / length * math.sqrt(2)
    bins = np.arange(1, length // 2)
    harm = bins % h1 == 0
    m2 = spec[bins]**2
    with np.errstate(divide="ignore", invalid="ignore"):
        hnr = (np.sqrt(m2[harm].sum()) / harm.sum()) / (np.sqrt(m2[~harm].sum()) / (~harm).sum())
    if hnr > hnr_limit:
        grade = 2 if level > critical else (1 if level > warning else 0)
        if a2 / a1 > 1 if a1 > 0 else a2 > 0:
            result = (1 if mean_width > 0.0025 else 2), grade, candidate
        else:
            result = 3, grade, 100.0
    else:
        result = 0, 0, 100.0
    return result + (level, rate) if figures else result


def reference_mains(history):
    """60 when the 60 and 120 Hz bins hold more power than 50 and 100 Hz."""
    spec = np.abs(np.fft.rfft(history.astype(np.float32).astype(np.float64)))**2
    res = 1.0 / (len(history) * 0.0005)
    p = lambda hz: spec[int(round(hz / res))]
    return 60 if p(60) + p(120) > p(50) + p(100) else 50


def criticality_1(grade, kind, level, pulses, warning, critical):
    """The score of formula "criticality-1", as written in its definition."""
    def clamp(v):
        return min(max(v, 0.0), 1.0)

    def round_half_away(v):
        return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)
    if grade == 0:
        return 0 if kind == 0 else round_half_away(39 * clamp((level - (warning - 20)) / 20))
    if grade == 1:
        return 40 + round_half_away(24 * clamp((level - warning) / (critical - warning)) + 5 * min(pulses, 1))
    return 70 + round_half_away(25 * clamp((level - critical) / 20) + 5 * min(pulses, 1))


def reference_leak(h, spl):
    p0, r_gas = 101325.0, 8.31446
    cracks = {1: 0.9, 2: 0.7, 3: 0.6, 4: 0.7}
    gases = {0: (28.97, 1.4), 1: (44, 1.3), 2: (28, 1.4), 3: (4, 1.66), 4: (2, 1.41),
             5: (16, 1.31), 6: (28, 1.4), 7: (31.9, 1.4)}
    cd = cracks.get(h.get("leak_crack", 0), h.get("leak_coef_hole", 0.0))
    m, k = gases.get(h.get("leak_gas_type", 0), (h.get("leak_gas_mw", 0.0), h.get("leak_gas_k", 0.0)))
    m /= 1000.0
    p = h["leak_pressure"]
    lv = spl + 20 * math.log10(h["leak_distance"]) - (
        10 * math.log10((p - p0)**4 / ((p - 50662.5)**2 * p0**2)) + 80 - h["leak_coef_spl"])
    dmm = math.floor(10**(lv / 20) * 100 + 0.5) / 100
    area = math.pi * (dmm / 1000)**2 / 4
    crit = (2 / (k + 1))**(k / (k - 1))
    if p < p0 / crit:
        f = ((p0 / p)**(2 / k) - (p0 / p)**(1 / k + 1)) * (2 * k / (k - 1)) * m / (r_gas * h["leak_temperature"])
    else:
        f = (2 / (k + 1))**((k + 1) / (k - 1)) * k * m / (r_gas * h["leak_temperature"])
    flow = math.sqrt(f) * area * cd * p / (m * p0 / 2437.383949) * h["leak_size_scale"] * 60000
    cost = flow * h["leak_power_flow_ratio"] * h["leak_cost_electricity"] * h["leak_hours"] \
        + flow * 60 * h["leak_hours"] * h["leak_cost_gas"]
    levels = [0.001, 0.01, 0.1, 0.5, 1, 5, 10, 20, 50, 100]
    level = next((i for i, t in enumerate(levels) if t > flow), 10)
    shown = flow * 0.32808398950131235**3 if h.get("leak_power_flow_unit", 0) == 1 else flow
    return shown, cost, level


class checker:
    def __init__(self):
        self.faults = []

    def close(self, what, got, want, tol):
        got, want = np.asarray(got, float), np.asarray(want, float)
        if got.shape != want.shape:
            self.faults.append(f"{what}: shape {got.shape} != {want.shape}")
            return
        err = np.abs(got - want)
        bad = ~(err <= tol)
        if bad.any():
            i = int(np.argmax(np.where(bad, err, -1)))
            self.faults.append(f"{what}: {int(bad.sum())} of {bad.size} beyond {tol}, worst at "
                               f"{i}: {got.reshape(-1)[i]} vs {want.reshape(-1)[i]}")

    def equal(self, what, got, want):
        if got != want:
            self.faults.append(f"{what}: {got} != {want}")


def check(folder, start, count, height, results_path):
    res = json.load(open(results_path))
    rec = recording(folder + "/" + res.get("data_file", "Data.dat"))
    s, frames = rec.window(start, count)
    c = checker()
    c.equal("start used", res["start_used"], s)
    c.equal("frames", res["frames"], len(frames))

    spec = reference_spectrum(rec, frames)
    got = np.array(res["spectrum"]).reshape(-1, 2)
    c.close("spectrum x", got[:, 0] if len(got) else got, spec[:, 0] if len(spec) else spec, 0)
    # Single-precision transforms and logs: a few thousandths of a dB.
    c.close("spectrum dB", got[:, 1] if len(got) else got, spec[:, 1] if len(spec) else spec, 5e-3)

    st = reference_stft(rec, frames, height)
    if st is None:
        c.equal("stft width", res["stft"]["width"], 0)
    else:
        w, h = res["stft"]["width"], res["stft"]["height"]
        c.equal("stft size", (h, w), st["values"].shape)
        if (h, w) == st["values"].shape:
            values = np.fromfile(res["stft"]["values_file"], dtype="<f4").reshape(-1)[:h * w].reshape(h, w)
            finite = np.isfinite(st["values"])
            # Single precision resolves a bin's power to about 1e-7 of the
            # strongest one; values far below it carry that error.
            deep = st["values"] < st["max"] - 6
            c.close("stft values", values[finite & ~deep], st["values"][finite & ~deep], 2e-4)
            c.close("stft values far below the maximum", values[finite & deep], st["values"][finite & deep], 1e-2)
            # The minimum is a value like the others: far below the maximum
            # it carries their larger error.
            c.close("stft min", res["stft"]["min"], st["min"], 1e-2 if st["min"] < st["max"] - 6 else 2e-4)
            c.close("stft max", res["stft"]["max"], st["max"], 2e-4)
            rgb = np.fromfile(res["stft"]["image_file"], dtype=np.uint8).reshape(h, w, 3).astype(int)
            cmap = colormap()
            idx = st["index"]
            exact = (rgb == cmap[idx]).all(axis=2)
            # Truncation puts a value within float rounding of a colour step
            # on either side of it.
            near = exact | (rgb == cmap[np.maximum(idx - 1, 0)]).all(axis=2) \
                | (rgb == cmap[np.minimum(idx + 1, 255)]).all(axis=2)
            if not near.all() or exact.mean() < 0.99:
                c.faults.append(f"stft image: {int((~near).sum())} pixels off by more than one entry, "
                                f"{int((~exact).sum())} not exact")

    setting = res.get("mains_setting", 50)
    _, history = reference_prpd(rec, frames)
    mains = reference_mains(history) if setting == 0 else setting
    points, history = reference_prpd(rec, frames, mains)
    got = np.array(res["prpd"]["points"]).reshape(-1, 2)
    c.close("prpd points", got, points, 1e-6)
    hist = np.array(res["prpd"]["history"])
    c.close("rms history", hist, history, 1e-6 * max(1.0, history.max()))
    kind, grade, acceptance, level, pulses = reference_classify(history, rec.hnr, rec.warning, rec.critical,
                                                                mains, figures=True)
    c.equal("discharge_type", res["prpd"]["type"], kind)
    c.equal("grade", res["prpd"]["grade"], grade)
    c.close("acceptance", res["prpd"]["acceptance"], acceptance, 1e-9)
    if "density" in res:
        check_density(c, rec, frames, mains, res["density"])
    if "criticality" in res:
        has_signal = len(spec) > 0 and spec[:, 1].max() > spec[:, 1].min()
        check_criticality(c, res["criticality"], has_signal, grade, kind, level, pulses, rec)

    if "leak" in res:
        flow, cost, level = reference_leak(rec.header, res["leak"]["spl"])
        c.close("leak flow", res["leak"]["flow"], flow, 1e-9 * abs(flow))
        c.close("leak cost", res["leak"]["cost"], cost, 1e-9 * abs(cost))
        c.equal("leak level", res["leak"]["level"], level)

    print(json.dumps({"folder": folder, "frames": len(frames), "spectrum_points": len(spec),
                      "prpd_points": len(points), "discharge": [kind, grade, acceptance],
                      "faults": c.faults}))
    return 1 if c.faults else 0


def check_density(c, rec, frames, mains, got):
    """The density cell by cell; `got` as `taqs analyze` prints it."""
    cycles, counts = reference_density(rec, frames, mains)
    c.equal("density mains_hz", got["mains_hz"], mains)
    c.equal("density cycles", got["cycles"], cycles)
    c.equal("density bins", got["bins"], counts.shape[1])
    c.equal("density rows", got["rows"], counts.shape[0])
    mine = np.array(got["counts"], np.int64)
    if mine.shape != counts.shape:
        c.faults.append(f"density counts: shape {mine.shape} != {counts.shape}")
    elif (mine != counts).any():
        bad = np.argwhere(mine != counts)
        r, p = bad[0]
        c.faults.append(f"density counts: {len(bad)} cells differ, first at row {r} bin {p}: "
                        f"{mine[r, p]} vs {counts[r, p]}")


def check_criticality(c, got, has_signal, grade, kind, level, pulses, rec):
    c.equal("criticality formula", got["formula"], "criticality-1")
    c.close("criticality level", got["level_db"], level, 1e-6)
    c.close("criticality pulses", got["pulses_per_cycle"], pulses, 1e-12)
    c.close("criticality thresholds", [got["warning_db"], got["critical_db"]], [rec.warning, rec.critical], 1e-9)
    want = criticality_1(grade, kind, level, pulses, rec.warning, rec.critical) if has_signal else None
    c.equal("criticality score", got["score"], want)


def reference_finding(rec, frames, setting):
    """The mains used and the figures of the finding: type, grade, level,
    pulses per cycle, and whether the spectrum holds a signal."""
    _, history = reference_prpd(rec, frames)
    mains = reference_mains(history) if setting == "auto" else int(setting)
    _, history = reference_prpd(rec, frames, mains)
    kind, grade, _, level, pulses = reference_classify(history, rec.hnr, rec.warning, rec.critical, mains,
                                                       figures=True)
    spec = reference_spectrum(rec, frames)
    has_signal = bool(len(spec) > 0 and spec[:, 1].max() > spec[:, 1].min())
    return mains, kind, grade, level, pulses, has_signal


def assess(start, count, setting, folders):
    out = []
    for folder in folders:
        rec = recording(folder + "/Data.dat")
        _, frames = rec.window(start, count)
        mains, kind, grade, level, pulses, has_signal = reference_finding(rec, frames, setting)
        out.append({"folder": folder, "mains": mains, "type": int(kind), "grade": int(grade), "level_db": level,
                    "pulses_per_cycle": pulses, "warning_db": rec.warning, "critical_db": rec.critical,
                    "has_signal": has_signal})
    print(json.dumps(out))
    return 0


def check_analyze(folder, start, count, setting, analyze_path):
    """`taqs analyze` output against the reference: density and criticality."""
    doc = json.load(open(analyze_path))
    rec = recording(folder + "/Data.dat")
    _, frames = rec.window(start, count)
    c = checker()
    mains, kind, grade, level, pulses, has_signal = reference_finding(rec, frames, setting)
    check_density(c, rec, frames, mains, doc["prpd"]["density"])
    check_criticality(c, doc["prpd"]["criticality"], has_signal, grade, kind, level, pulses, rec)
    print(json.dumps({"folder": folder, "mains": mains, "discharge": [kind, grade], "faults": c.faults}))
    return 1 if c.faults else 0


def timed(fn, repeats):
    best = float("inf")
    out = None
    for _ in range(repeats):
        t0 = time.perf_counter()
        out = fn()
        best = min(best, time.perf_counter() - t0)
    return best, out


def time_sections(folder, start, count, height, repeats):
    rec = recording(folder + "/Data.dat")
    _, frames = rec.window(start, count)
    t_spec, _ = timed(lambda: reference_spectrum(rec, frames), repeats)
    t_stft, _ = timed(lambda: reference_stft(rec, frames, height), repeats)

    def prpd():
        _, history = reference_prpd(rec, frames)
        return reference_classify(history, rec.hnr, rec.warning, rec.critical)
    t_prpd, _ = timed(prpd, repeats)
    print(json.dumps({"spectrum": t_spec, "stft": t_stft, "prpd": t_prpd,
                      "total": t_spec + t_stft + t_prpd}))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "assess":
        sys.exit(assess(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5:]))
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "density":
        sys.exit(check_analyze(folder, int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6]))
    start, count, height = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    if mode == "check":
        sys.exit(check(folder, start, count, height, sys.argv[6]))
    sys.exit(time_sections(folder, start, count, height, int(sys.argv[6])))
