/*
 * Turns a recording into audible samples and streams them to a sound device while reporting the
 * position in the recording. play() goes straight to start_output() when the kept rendering fits
 * the request; otherwise a background job runs render() and its result comes back through
 * rendering_ready(). The sink then draws samples through pull(), which advances fed_, while the
 * timer runs update_position() to report the position and detect the end. The sink reads
 * rendering_ directly, so it must be stopped before that vector is changed.
 */
#include "tasks/audio_player.h"

#include "analysis/recording_signal.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/worker_thread.h"
#include "platform/audio_output.h"
#include "recording/data_info.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace {

// The cursor moves about 30 times a second.
constexpr int k_position_interval_ms = 33;

// Compares only the fields the mode uses: two expansion settings with factor 10 match even if
// their lo_hz differ, so the kept rendering is reused.
bool same_settings(const audible_settings& a, const audible_settings& b)
{
    if (a.mode != b.mode)
        return false;
    if (a.mode == audible_mode::expansion)
        return a.factor == b.factor;
    return a.lo_hz == b.lo_hz && a.width_hz == b.width_hz;
}

} // namespace

audio_player::audio_player(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<audio_player::state>();
    timer_.setInterval(k_position_interval_ms);
    connect(&timer_, &QTimer::timeout, this, &audio_player::update_position);
}

audio_player::~audio_player()
{
    // rendering_ is declared after sink_ and so is destroyed before it; a sink still running then
    // would pull from freed samples.
    if (sink_)
        sink_->stop();
}

// Static and run on the job's thread, so it can touch no member of the player; the outcome travels
// back by value.
audio_player::rendered audio_player::render(const data_info& record, const audible_settings& settings)
{
    rendered r;
    recording_signal signal;
    if (read_recording_signal(record, signal) != 0) {
        r.code = k_no_recording;
        return r;
    }
    // Checked only after reading, because the limits depend on the recording's own sample rate.
    if (check_audible_settings(settings, signal.fs) != 0) {
        log_printf("audio_player::play settings fs:%d mode:%d lo:%.0f factor:%d", signal.fs, int(settings.mode),
                   settings.lo_hz, settings.factor);
        r.code = k_bad_settings;
        return r;
    }
    if (render_audible(signal.samples.data(), signal.samples.size(), signal.fs, settings, r.samples, nullptr) != 0)
        r.code = k_no_recording;
    return r;
}

int audio_player::play(const data_info& record, const audible_settings& settings, double start_seconds)
{
    // Must come first: it ends the sink's reads of rendering_ before the clear below, and it
    // empties folder_, which is set again afterwards.
    stop();
    settings_ = settings;
    wanted_seconds_ = start_seconds;
    folder_ = record.data_path;
    if (have_rendering_ && rendered_folder_ == record.data_path && same_settings(rendered_settings_, settings))
        return start_output();

    // Stays false until a rendering arrives and is accepted, so a failed or abandoned one is never
    // reused.
    have_rendering_ = false;
    rendering_.clear();
    rendered_folder_ = record.data_path;
    rendered_settings_ = settings;
    set_state(state::preparing);
    // The record and settings are copies: the rendering shares nothing with
    // the player, which may be gone when it is done (a closed window does
    // not wait for it; the program's end does).
    const int preparation = ++preparations_;
    QPointer<audio_player> player(this);
    detached_job::start(
        QCoreApplication::instance(), "audio_rendering", [record, settings] { return render(record, settings); },
        [player, preparation](rendered r) {
            if (player)
                player->rendering_ready(preparation, std::move(r));
        });
    return 0;
}

// The state alone cannot tell two requests apart: if play() is called twice, result 1 may arrive
// while request 2 is preparing, and 1 != 2 drops it.
void audio_player::rendering_ready(int preparation, rendered r)
{
    // A stop or another play() since: this rendering is not wanted.
    if (state_ != state::preparing || preparation != preparations_)
        return;
    if (r.code != 0) {
        stop();
        emit play_failed(r.code);
        return;
    }
    rendering_ = std::move(r.samples);
    have_rendering_ = true;
    const int ret = start_output();
    if (ret != 0)
        emit play_failed(ret);
}

int audio_player::start_output()
{
    // The rendering's sample heard at the recording's wanted_seconds_.
    const double audio_seconds = settings_.mode == audible_mode::expansion ? wanted_seconds_ * settings_.factor
                                                                           : wanted_seconds_;
    // With expansion by 10, a start at 2 s is 20 s into the sound, sample 960000 at 48 kHz. A
    // negative start becomes 0, and one past the end becomes the size, leaving nothing to feed.
    first_ = std::min(rendering_.size(), std::size_t(std::max(0.0, audio_seconds) * k_audible_rate));
    fed_ = first_;
    // Converted back from the chosen sample, so a clamped start reports where the sound really
    // begins.
    start_seconds_ = audible_recording_seconds(settings_, double(first_) / k_audible_rate);

    sink_ = make_audio_sink();
    std::string error;
    if (!sink_ || sink_->start(k_audible_rate, [this](float* out, long long max) { return pull(out, max); },
                               &error) != 0) {
        log_printf("audio_player::play no sound output: %s", error.c_str());
        sink_.reset();
        folder_.clear();
        set_state(state::stopped);
        return k_no_output;
    }
    log_printf("audio_player::play %s from %.3f s, %zu samples", escaped_bytes(folder_).c_str(), start_seconds_,
               rendering_.size() - first_);
    set_state(state::playing);
    timer_.start();
    emit position_changed(start_seconds_);
    return 0;
}

// Preparing counts as active too, so a second toggle cancels a rendering still being made.
int audio_player::toggle(const data_info& record, const audible_settings& settings)
{
    if (state_ != state::stopped && folder_ == record.data_path) {
        stop();
        return 0;
    }
    return play(record, settings, 0.0);
}

long long audio_player::pull(float* out, long long max)
{
    if (max <= 0 || fed_ >= rendering_.size())
        return 0;
    // With 1000 samples left and max 4096, 1000 are copied and the next call returns 0.
    const std::size_t n = std::min(std::size_t(max), rendering_.size() - fed_);
    std::memcpy(out, rendering_.data() + fed_, n * sizeof(float));
    fed_ += n;
    return (long long)n;
}

void audio_player::pause()
{
    if (state_ != state::playing)
        return;
    sink_->suspend();
    timer_.stop();
    update_position();
    set_state(state::paused);
}

void audio_player::resume()
{
    if (state_ != state::paused)
        return;
    sink_->resume();
    timer_.start();
    set_state(state::playing);
}

// Keeps rendering_ for a later play(). A job still running is not interrupted; rendering_ready()
// discards its result.
void audio_player::stop()
{
    timer_.stop();
    if (sink_)
        sink_->stop();
    sink_.reset();
    folder_.clear();
    set_state(state::stopped);
}

long long audio_player::played_samples() const
{
    if (!sink_)
        return 0;
    // Never past what was fed: a device may count the silence after the end.
    return std::min(sink_->played_samples(), (long long)(fed_ - first_));
}

double audio_player::position_seconds() const
{
    return start_seconds_ + audible_recording_seconds(settings_, double(played_samples()) / k_audible_rate);
}

void audio_player::update_position()
{
    if (!sink_)
        return;
    if (sink_->failed()) {
        // Logged before stop(), which drops the sink that the position is computed from.
        log_printf("audio_player sound output failed at %.3f s", position_seconds());
        stop();
        emit output_failed();
        return;
    }
    emit position_changed(position_seconds());
    // Tests what was played, not what was fed, so samples still buffered in the device are heard
    // before the stop.
    if (first_ + std::size_t(played_samples()) >= rendering_.size())
        stop();
}

void audio_player::set_state(state s)
{
    if (s == state_)
        return;
    // Stored before the signal, so a slot that asks current_state() sees the new state.
    state_ = s;
    emit state_changed(s);
}
