#include "platform/audio_output.h"


#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Hands the pulled floats to Qt as signed 16-bit samples, which every
// output takes; the renderings peak at -1 dBFS, so nothing clips.
class pull_device : public QIODevice {
public:
    explicit pull_device(audio_sink::pull_fn pull) : pull_(std::move(pull)) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max_bytes) override
    {
        const qint64 wanted = max_bytes / 2;
        buffer_.resize(std::size_t(std::max<qint64>(wanted, 0)));
        const long long got = wanted > 0 ? pull_(buffer_.data(), wanted) : 0;
        auto* out = reinterpret_cast<qint16*>(data);
        for (long long i = 0; i < got; ++i)
            out[i] = qint16(std::lround(std::clamp(buffer_[std::size_t(i)], -1.0f, 1.0f) * 32767.0f));
        return got * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    audio_sink::pull_fn pull_;
    std::vector<float> buffer_;
};

class qt_audio_sink : public audio_sink {
public:
    ~qt_audio_sink() override { stop(); }

    int start(int rate, pull_fn pull, std::string* error) override
    {
        stop();
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        if (device.isNull()) {
            if (error)
                *error = "no output device";
            return -1;
        }
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(1);
        format.setSampleSize(16);
        format.setCodec(QStringLiteral("audio/pcm"));
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setSampleType(QAudioFormat::SignedInt);
        if (!device.isFormatSupported(format)) {
            if (error)
                *error = "device " + device.deviceName().toStdString() + " does not take 16-bit mono at " +
                         std::to_string(rate) + " Hz";
            return -2;
        }
        rate_ = rate;
        source_ = std::make_unique<pull_device>(std::move(pull));
        source_->open(QIODevice::ReadOnly);
        output_ = std::make_unique<QAudioOutput>(device, format);
        output_->start(source_.get());
        if (output_->error() != QAudio::NoError) {
            if (error)
                *error = "device " + device.deviceName().toStdString() + " error " +
                         std::to_string(int(output_->error()));
            stop();
            return -3;
        }
        return 0;
    }

    void suspend() override
    {
        if (output_)
            output_->suspend();
    }

    void resume() override
    {
        if (output_)
            output_->resume();
    }

    void stop() override
    {
        if (output_)
            output_->stop();
        output_.reset();
        source_.reset();
    }

    long long played_samples() const override
    {
        if (!output_)
            return 0;
        // Qt counts what went into the device's buffer; what is still in
        // the buffer has not been heard yet.
        const long long processed = (long long)(double(output_->processedUSecs()) * rate_ / 1e6);
        const long long buffered = std::max(0, output_->bufferSize() - output_->bytesFree()) / 2;
        return std::max(0LL, processed - buffered);
    }

    bool failed() const override
    {
        return output_ && output_->error() != QAudio::NoError && output_->error() != QAudio::UnderrunError;
    }

private:
    int rate_ = 0;
    std::unique_ptr<pull_device> source_;
    std::unique_ptr<QAudioOutput> output_;
};

audio_sink_factory& factory()
{
    static audio_sink_factory f;
    return f;
}

} // namespace

std::unique_ptr<audio_sink> make_audio_sink()
{
    if (factory())
        return factory()();
    return std::make_unique<qt_audio_sink>();
}

void set_audio_sink_factory(audio_sink_factory f)
{
    factory() = std::move(f);
}
