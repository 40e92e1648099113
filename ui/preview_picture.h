// The picture of a preview item, decoded away from the GUI thread: the
// recording's grab.jpg (prefixed or plain, as its Data.dat is named) or
// else the picture stored in its first frame, decoded at the width it is
// shown. decode_preview_picture() is a plain function, safe from any
// thread; preview_picture_loader runs it in a thread of its own for the
// window, newest request generation only, and sends each picture back
// queued. A recording without any readable picture gives an empty image.
#pragma once

#include "core/worker_thread.h"
#include "recording/data_info.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>

struct preview_picture {
    QImage image;   // at most the decode width wide
    QSize source;   // as stored, before the decode-time scaling
};
Q_DECLARE_METATYPE(preview_picture)

// Decodes encoded picture bytes, at `decode_width` when the picture is
// wider (for JPEG a fraction of a full decode). False when nothing decodes.
bool decode_picture(const unsigned char* data, int size, int decode_width, preview_picture& out);
preview_picture decode_preview_picture(const data_info& record, int decode_width);

class preview_picture_loader : public QObject {
    Q_OBJECT
public:
    // Starts its thread; the destructor quits and waits for it.
    preview_picture_loader();
    ~preview_picture_loader() override;

    // Requests of older generations are dropped unread: a new page or a
    // new listing makes them stale.
    void start_generation(int generation) { generation_ = generation; }
    // Queued to the loader's thread; loaded() comes in the caller's.
    void request(int generation, int index, const data_info& record, int decode_width);

signals:
    void loaded(int generation, int index, preview_picture picture);

private:
    std::atomic<int> generation_{0};
    job_thread jobs_;
};
