// An audio sink that keeps what it is given instead of playing it: the test
// says how many samples the "device" consumes, and the sink pulls them and
// counts them as played. Installed through set_audio_sink_factory for the
// life of a memory_audio_output; the sinks it made stay reachable from it.
#pragma once

#include "platform/audio_output.h"

#include <memory>
#include <vector>

struct memory_audio_record {
    int rate = 0;
    bool started = false, suspended = false, stopped = false;
    bool fail = false;               // set by the test: the device breaks
    std::vector<float> consumed;     // every sample pulled so far
    audio_sink::pull_fn pull;
};

class memory_audio_sink : public audio_sink {
public:
    explicit memory_audio_sink(std::shared_ptr<memory_audio_record> record) : record_(std::move(record)) {}
    int start(int rate, pull_fn pull, std::string*) override;
    void suspend() override { record_->suspended = true; }
    void resume() override { record_->suspended = false; }
    void stop() override;
    long long played_samples() const override { return (long long)record_->consumed.size(); }
    bool failed() const override { return record_->fail; }

private:
    std::shared_ptr<memory_audio_record> record_;
};

class memory_audio_output {
public:
    // no_device: every sink refuses to start, as without a sound card.
    explicit memory_audio_output(bool no_device = false);
    ~memory_audio_output();

    // The sink made last (null before the first).
    memory_audio_record* last() const { return records_.empty() ? nullptr : records_.back().get(); }
    int sinks_made() const { return int(records_.size()); }
    // The device consumes up to n samples of the last sink; returns how many
    // it got (fewer at the end of the sound, none while suspended).
    long long consume(long long n);

private:
    bool no_device_;
    std::vector<std::shared_ptr<memory_audio_record>> records_;
};
