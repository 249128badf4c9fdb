#pragma once

// A read-only stdio stream over bytes in memory whose reads follow a script, to hold a reader
// against the ways a real stream may behave: how many bytes each read hands over, where the
// stream reports its end, and where its reads fail and for how many tries. It counts the reads
// that a test asks about: those made after the end was reported, and those that failed.
//
// Short reads alone do not reach a reader that uses fread: the C library asks again until it has
// all it wanted, meets the end or fails. What such a stream tests is that the reader takes the end,
// and a failure, where the stream reports them, and reads no further than it should.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sys/types.h>
#include <vector>

// What the stream does, each part set by name, for example
//   StreamScript().handingOver(1000).endingAt(size)
//   StreamScript().failingAt(offset, StreamScript::lasting)
struct StreamScript {
    // As the count of failing reads: a failure that lasts, however often the read is tried.
    static constexpr size_t lasting = SIZE_MAX;

    // Each read hands over at most bytesPerRead bytes; unless told, all it is asked for.
    StreamScript &handingOver(size_t bytesPerRead);
    // The read that starts at a file offset hands over at most readLength(offset) bytes.
    StreamScript &handingOver(std::function<size_t(size_t offset)> readLength);
    // The stream reports its end at offset, once; unless told, where the bytes end. Asked again,
    // it goes on with the bytes past offset and then with 0x77s, and counts those reads.
    StreamScript &endingAt(size_t offset);
    // The reads that reach offset fail with an error rather than the end, reads times in a row,
    // after which reading goes on from offset; with lasting, every later read fails. Unless told,
    // a read that starts before offset stops short of it.
    StreamScript &failingAt(size_t offset, size_t reads);
    // A read that would take in the failing offset fails whole, whatever it starts at, as a read
    // over a bad block of a disk does. The failure then lands on the first byte of that read, and
    // so on a byte that depends on how much the reader asked for at a time.
    StreamScript &failingWholeReads();

    std::function<size_t(size_t offset)> readLength;
    size_t endAt = SIZE_MAX;
    size_t failAt = SIZE_MAX;
    size_t failingReads = 0;
    bool wholeReadsFail = false;
};

class ScriptedStream {
  public:
    ScriptedStream(std::vector<unsigned char> bytes, StreamScript script);
    ScriptedStream(const ScriptedStream &) = delete;
    ScriptedStream &operator=(const ScriptedStream &) = delete;

    // Opens the stream for reading, or returns null if the C library cannot. The caller closes
    // it, before this goes away.
    std::FILE *open();

    // How many reads were made after the stream had reported its end.
    size_t readsAfterTheEnd() const
    {
        return readsAfterTheEnd_;
    }

    // How many reads failed.
    size_t failedReads() const
    {
        return failedReads_;
    }

  private:
    static ssize_t readThrough(void *stream, char *buffer, size_t size);
    ssize_t read(char *buffer, size_t size);

    std::vector<unsigned char> bytes_;
    StreamScript script_;
    size_t offset_ = 0;
    size_t failuresLeft_;
    bool endReported_ = false;
    size_t readsAfterTheEnd_ = 0;
    size_t failedReads_ = 0;
};
