// Plays a recording's audible rendering: renders it once per recording and
// settings (libsoxr, analysis/audible.h) in a thread of its own, feeds it to an
// audio sink from a chosen point of the recording, and tells where in the
// recording the sound now heard lies, so a cursor can follow it. Play,
// pause, resume and stop; the end of the sound stops by itself. Used from
// the GUI thread; the sink comes from make_audio_sink() (the tests' seam).
// Failures come back as codes (from play() or play_failed) with one log
// line each; the caller shows the message.
#pragma once

#include "analysis/audible.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

class audio_sink;
struct data_info;

class audio_player : public QObject {
    Q_OBJECT
public:
    // preparing: the rendering is being made; playing follows, or
    // play_failed and stopped.
    enum class state { stopped, preparing, playing, paused };
    Q_ENUM(state)
    // Codes of play().
    static constexpr int k_no_output = 1;      // no device, or it would not open
    static constexpr int k_no_recording = 2;   // the recording has no samples
    static constexpr int k_bad_settings = 3;   // settings the recording cannot take

    explicit audio_player(QObject* parent = nullptr);
    ~audio_player() override;

    // Plays the recording in `record` (data_path and dir_name set) rendered
    // with `settings`, from `start_seconds` of the recording. Stops what
    // played before. Returns 0 when it plays or prepares (a failure found
    // while preparing comes as play_failed), or one of the codes above when
    // it fails at once; nothing plays then.
    int play(const data_info& record, const audible_settings& settings, double start_seconds);
    void pause();
    void resume();
    void stop();
    // The grid's play mark: stops when this recording is playing or paused,
    // else plays it from its start. Returns play()'s code (0 when stopped).
    int toggle(const data_info& record, const audible_settings& settings);

    state current_state() const { return state_; }
    // The folder of the recording playing or paused; empty when stopped.
    const std::wstring& playing_folder() const { return folder_; }
    // Seconds of the recording heard now.
    double position_seconds() const;
    // Samples of the rendering played by the sink since play().
    long long played_samples() const;
    // The rendering of the last play() (48 kHz) and the first sample fed.
    const std::vector<float>& rendering() const { return rendering_; }
    std::size_t first_sample() const { return first_; }

signals:
    void state_changed(audio_player::state now);
    void position_changed(double recording_seconds);
    // The sink failed while playing; playback has stopped.
    void output_failed();
    // Preparing failed with one of the codes above; the player is stopped.
    void play_failed(int code);

public slots:
    // Reads the sink's progress: emits position_changed, and stops at the
    // end of the sound or when the sink failed. Run by a timer while playing.
    void update_position();

private:
    struct rendered {
        int code = 0;
        std::vector<float> samples;
    };
    static rendered render(const data_info& record, const audible_settings& settings);
    // The result of the `preparation`th rendering asked for.
    void rendering_ready(int preparation, rendered r);
    // Starts the sink on the kept rendering; 0 or k_no_output.
    int start_output();
    void set_state(state s);
    long long pull(float* out, long long max);

    std::unique_ptr<audio_sink> sink_;
    QTimer timer_;
    state state_ = state::stopped;
    std::wstring folder_;
    // The rendering kept for the next play() of the same recording.
    std::wstring rendered_folder_;
    audible_settings rendered_settings_;
    bool have_rendering_ = false;
    std::vector<float> rendering_;
    std::size_t first_ = 0;  // first sample fed
    std::size_t fed_ = 0;    // next sample to feed
    audible_settings settings_;
    double start_seconds_ = 0;
    double wanted_seconds_ = 0;  // where play() was asked to start
    int preparations_ = 0;       // renderings asked for so far
};

Q_DECLARE_METATYPE(audio_player::state)
