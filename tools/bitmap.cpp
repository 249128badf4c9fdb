/*
 * Builds the bytes of a texture-sized bitmap in memory and, as a separate step, puts bytes on
 * disk. makeBitmap starts from the fixed header, whose numbers come from the constants in
 * texture/textureFile.h, and appends one texel per call of the picture function. writeFile works
 * on whatever bytes it is given: it picks between writing in place and writing a temporary file
 * that is then renamed, and both ways go through writeWhole, which reports its failures through
 * errno.
 */
#include "tools/bitmap.h"

#include "texture/textureFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

void putLittleEndian(std::vector<unsigned char> &bytes, unsigned value, int size)
{
    // Lowest byte first: the file size 196662 is 0x30036, so with size 4 it goes out as 36 00 03
    // 00 in hexadecimal.
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::vector<unsigned char> bitmapHeader()
{
    std::vector<unsigned char> header = {'B', 'M'};
    putLittleEndian(header, textureFileBytes, 4);      // file size
    putLittleEndian(header, 0, 4);                     // reserved
    putLittleEndian(header, textureHeaderBytes, 4);    // offset of the pixels
    putLittleEndian(header, 40, 4);                    // size of the information header
    putLittleEndian(header, textureSize, 4);           // width
    putLittleEndian(header, textureSize, 4);           // height, positive: rows bottom-up
    putLittleEndian(header, 1, 2);                     // planes
    putLittleEndian(header, 8 * textureTexelBytes, 2); // bits per pixel
    putLittleEndian(header, 0, 4);                     // no compression
    putLittleEndian(header, textureImageBytes, 4);     // size of the pixels
    // The field counts pixels per metre: 72 / 0.0254 is about 2835.
    putLittleEndian(header, 2835, 4);                  // 72 dots per inch, horizontally
    putLittleEndian(header, 2835, 4);                  // and vertically
    putLittleEndian(header, 0, 4);                     // no colour table
    putLittleEndian(header, 0, 4);                     // all colours important
    return header;
}

} // namespace

std::vector<unsigned char> makeBitmap(const std::function<Rgb(int x, int y)> &picture)
{
    std::vector<unsigned char> bytes = bitmapHeader();
    // The texels are appended in file order, so y must be the outer loop. A row is 256 * 3 = 768
    // bytes, already a multiple of 4, so it needs no padding.
    for (int y = 0; y < textureSize; ++y) {
        for (int x = 0; x < textureSize; ++x) {
            const Rgb colour = picture(x, y);
            bytes.push_back(colour.b);
            bytes.push_back(colour.g);
            bytes.push_back(colour.r);
        }
    }
    return bytes;
}

namespace {

// Writes the bytes to a file that is there or is made; false, with errno set, if that fails.
bool writeWhole(const std::string &path, const std::vector<unsigned char> &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept because fclose may change errno even when it succeeds. If the close itself fails, its
    // own errno is the one reported.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written && closed)
        errno = writeError;
    return written && closed;
}

} // namespace

bool writeFile(const std::string &path, const std::vector<unsigned char> &bytes,
               std::string *failure)
{
    namespace fs = std::filesystem;
    // Returns false in every case, so callers can return its result directly.
    auto failed = [&](const std::string &reason) {
        if (failure)
            *failure = "cannot write " + path + ": " + reason;
        return false;
    };
    if (path.empty()) {
        if (failure)
            *failure = "cannot write a file whose name is empty";
        return false;
    }

    std::error_code error;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        const fs::path linked = fs::canonical(target, error);
        if (!error)
            target = linked;
    }
    // A path with nothing there yet passes this check and goes on to the temporary file.
    const fs::file_status status = fs::status(target, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return writeWhole(path, bytes) || failed(std::strerror(errno));

    fs::path temporary = target;
    // The same folder keeps the rename within one file system. For floor.bmp and process 42 the
    // name is .floor.bmp.part-42.
    temporary.replace_filename("." + target.filename().string() + ".part-" +
                               std::to_string(getpid()));
    if (!writeWhole(temporary.string(), bytes)) {
        const std::string reason = std::strerror(errno);
        fs::remove(temporary, error);
        return failed(reason);
    }
    // The file that takes the old one's place keeps its permissions.
    if (fs::exists(status))
        fs::permissions(temporary, status.permissions(), error);
    fs::rename(temporary, target, error);
    if (error) {
        // Taken before the removal, which overwrites error.
        const std::string reason = error.message();
        fs::remove(temporary, error);
        return failed(reason);
    }
    return true;
}
