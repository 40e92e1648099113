// The computer's sound output: mono float samples at a given rate pulled
// from the caller and played through Qt Multimedia (PulseAudio or PipeWire
// on a desktop). Behind the audio_sink interface so that tests put an
// in-memory sink in its place through the factory seam below. GUI thread:
// the sink pulls from the thread that started it.
#pragma once

#include <functional>
#include <memory>
#include <string>

class audio_sink {
public:
    // Fills up to `max` samples into `out` and returns how many it gave;
    // 0 means the sound has ended.
    using pull_fn = std::function<long long(float* out, long long max)>;

    virtual ~audio_sink() = default;
    // Starts playing what `pull` gives at `rate` Hz. Returns 0, or non-zero
    // with a reason for the log in `error` when there is no output device
    // or it cannot be opened.
    virtual int start(int rate, pull_fn pull, std::string* error) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Stops at once; whatever was pulled and not yet played is dropped.
    virtual void stop() = 0;
    // Samples played since start (what has been heard, not what was pulled).
    virtual long long played_samples() const = 0;
    // True once the device failed while playing (a device unplugged).
    virtual bool failed() const = 0;
};

using audio_sink_factory = std::function<std::unique_ptr<audio_sink>()>;

// A sink on the default output device (or the seam's).
std::unique_ptr<audio_sink> make_audio_sink();
// Replaces the factory (an empty function restores Qt Multimedia's).
void set_audio_sink_factory(audio_sink_factory factory);
