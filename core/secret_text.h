// A secret such as a camera password, held where it can be wiped. Copies
// share one buffer, so a secret handed through a queued signal is wiped for
// every holder by one wipe(); the last holder's end wipes it too. The text
// is never logged. Copying is thread-safe; wiping while another thread
// reads the text is not (the reader owns the secret for its task).
#pragma once

#include <QMetaType>

#include <cstddef>
#include <memory>
#include <string>

class secret_text {
public:
    secret_text() = default;
    // Copies `size` bytes into a buffer of exactly that size.
    secret_text(const char* data, std::size_t size);

    const char* data() const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // A secret of its own (a second buffer), for a holder that outlives the
    // original's wipe.
    secret_text duplicate() const;
    // Overwrites the shared buffer with zeros and empties it.
    void wipe();

private:
    struct buffer;
    std::shared_ptr<buffer> buffer_;
};

// Overwrites a string's characters with zeros (explicit_bzero) and clears it.
void wipe_string(std::string& text);

Q_DECLARE_METATYPE(secret_text)
