/*
 * Replaces the sound device through a factory whose sinks keep their state in shared records.
 * start() stores the pull callback in the record, and consume() calls it from the test's own
 * thread, as a device would. The records outlive the sinks, so a test can still read one after its
 * sink is destroyed.
 */
#include "tests/support/memory_audio_sink.h"

int memory_audio_sink::start(int rate, pull_fn pull, std::string*)
{
    record_->rate = rate;
    record_->started = true;
    record_->pull = std::move(pull);
    return 0;
}

void memory_audio_sink::stop()
{
    record_->stopped = true;
    // Letting go of the callback also frees whatever it captured.
    record_->pull = nullptr;
}

namespace {

class refusing_sink : public audio_sink {
public:
    int start(int, pull_fn, std::string* error) override
    {
        if (error)
            *error = "no output device";
        return -1;
    }
    void suspend() override {}
    void resume() override {}
    void stop() override {}
    long long played_samples() const override { return 0; }
    bool failed() const override { return false; }
};

} // namespace

memory_audio_output::memory_audio_output(bool no_device) : no_device_(no_device)
{
    // The factory captures `this`, which is why the destructor has to take it out again.
    set_audio_sink_factory([this]() -> std::unique_ptr<audio_sink> {
        if (no_device_)
            return std::make_unique<refusing_sink>();
        records_.push_back(std::make_shared<memory_audio_record>());
        return std::make_unique<memory_audio_sink>(records_.back());
    });
}

memory_audio_output::~memory_audio_output()
{
    set_audio_sink_factory(nullptr);
}

long long memory_audio_output::consume(long long n)
{
    memory_audio_record* r = last();
    if (!r || !r->pull || r->suspended || r->stopped)
        return 0;
    std::vector<float> block(std::size_t(n > 0 ? n : 0));
    const long long got = r->pull(block.data(), n);
    // The callback must return between 0 and n: asked for 1000 with 300 left, it fills 300, and
    // played_samples() grows by 300.
    r->consumed.insert(r->consumed.end(), block.begin(), block.begin() + got);
    return got;
}
