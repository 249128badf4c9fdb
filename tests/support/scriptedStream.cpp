/*
 * Plays a StreamScript through a stdio stream. The script's setters return the script so that
 * calls chain, and open hands the C library a callback that leads back to read. There each request
 * is settled in order: a scripted failure first, then reads after the reported end, then ordinary
 * bytes.
 */
#include "tests/support/scriptedStream.h"

#include <algorithm>
#include <cstring>

StreamScript &StreamScript::handingOver(size_t bytesPerRead)
{
    return handingOver([bytesPerRead](size_t) { return bytesPerRead; });
}

StreamScript &StreamScript::handingOver(std::function<size_t(size_t offset)> length)
{
    readLength = std::move(length);
    return *this;
}

StreamScript &StreamScript::endingAt(size_t offset)
{
    endAt = offset;
    return *this;
}

StreamScript &StreamScript::failingAt(size_t offset, size_t reads)
{
    failAt = offset;
    failingReads = reads;
    return *this;
}

StreamScript &StreamScript::failingWholeReads()
{
    wholeReadsFail = true;
    return *this;
}

// failuresLeft_ reads the member script_, which is declared before it and so already set.
ScriptedStream::ScriptedStream(std::vector<unsigned char> bytes, StreamScript script)
    : bytes_(std::move(bytes)), script_(std::move(script)), failuresLeft_(script_.failingReads)
{
}

std::FILE *ScriptedStream::open()
{
    cookie_io_functions_t functions = {};
    functions.read = readThrough;
    return fopencookie(this, "rb", functions);
}

ssize_t ScriptedStream::readThrough(void *stream, char *buffer, size_t size)
{
    return static_cast<ScriptedStream *>(stream)->read(buffer, size);
}

ssize_t ScriptedStream::read(char *buffer, size_t size)
{
    const size_t length = script_.readLength ? script_.readLength(offset_) : size;
    const size_t end = std::min(script_.endAt, bytes_.size());
    const size_t wanted = std::min({size, length, end > offset_ ? end - offset_ : 0});
    // With failAt 1000, a read of 4096 from offset 0 fails at once here; without wholeReadsFail it
    // hands over 1000 bytes and the next read fails.
    const bool takesInTheFailure =
        script_.wholeReadsFail && !endReported_ && offset_ + wanted > script_.failAt;
    if (failuresLeft_ > 0 && (offset_ >= script_.failAt || takesInTheFailure)) {
        if (failuresLeft_ != StreamScript::lasting)
            --failuresLeft_;
        ++failedReads_;
        return -1;
    }
    if (endReported_) {
        ++readsAfterTheEnd_;
        // offset_ never passes the size of bytes_, so the subtraction cannot wrap.
        const size_t count = std::min(size, bytes_.size() - offset_);
        std::copy_n(bytes_.data() + offset_, count, buffer);
        std::memset(buffer + count, 0x77, size - count);
        offset_ += count;
        return static_cast<ssize_t>(size);
    }

    // A read stops short of the end and of a failure still to come.
    size_t stop = end;
    // Once the failures are used up this limit is gone, and reading carries on across failAt.
    if (failuresLeft_ > 0 && offset_ < script_.failAt)
        stop = std::min(stop, script_.failAt);
    const size_t count = std::min({size, length, stop - offset_});
    std::copy_n(bytes_.data() + offset_, count, buffer);
    offset_ += count;
    // A count of 0 is how the callback tells stdio that the end is reached.
    endReported_ = count == 0;
    return static_cast<ssize_t>(count);
}
