/*
 * Holds secret bytes in a reference-counted buffer that zeroes them before their length is dropped
 * or their memory released.
 */
#include "core/secret_text.h"

#include <string.h>

#include <vector>

struct secret_text::buffer {
    std::vector<char> bytes;
    ~buffer() { clear(); }
    void clear()
    {
        // Zeroing comes before clear(), which drops the length. Unlike memset, explicit_bzero is
        // not optimised away.
        if (!bytes.empty())
            explicit_bzero(bytes.data(), bytes.size());
        bytes.clear();
    }
};

secret_text::secret_text(const char* data, std::size_t size) : buffer_(std::make_shared<buffer>())
{
    buffer_->bytes.assign(data, data + size);
}

const char* secret_text::data() const
{
    // Never null, but no terminating zero is added, so callers need size() too.
    return buffer_ && !buffer_->bytes.empty() ? buffer_->bytes.data() : "";
}

std::size_t secret_text::size() const
{
    return buffer_ ? buffer_->bytes.size() : 0;
}

secret_text secret_text::duplicate() const
{
    return secret_text(data(), size());
}

void secret_text::wipe()
{
    if (buffer_)
        buffer_->clear();
}

void wipe_string(std::string& text)
{
    if (!text.empty())
        explicit_bzero(&text[0], text.size());
    text.clear();
}
