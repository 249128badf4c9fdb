// The page's pictures, opened as files. The page has no file system (Emscripten's would cost the
// start more than the rest of the program): it carries floor.bmp and wall.bmp as base64 and
// decodes them itself (page.html.in). So that texture/texture.cpp reads them as the desktop
// program reads its own, fopen is the page's here, in place of the C library's: it opens the
// picture the page holds under that name, in memory, and finds nothing else.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <emscripten/emscripten.h>
#include <map>
#include <string>
#include <vector>

// The page's picture of that name: its size in bytes, or -1 where the page has none it could
// read (it then says so on the page); and its bytes, copied to bytes.
EM_JS(int, pagePictureSize, (const char *name),
      { return fogPage.pictureSize(UTF8ToString(name)); });
EM_JS(void, copyPagePicture, (const char *name, unsigned char *bytes),
      { HEAPU8.set(fogPage.picture(UTF8ToString(name)), bytes); });

extern "C" std::FILE *fopen(const char *name, const char *mode)
{
    const int size = std::strcmp(mode, "rb") == 0 ? pagePictureSize(name) : -1;
    if (size < 0) {
        errno = ENOENT;
        return nullptr;
    }
    // A stream in memory reads from its buffer and does not own it: the buffer stays as long as
    // the program.
    static std::map<std::string, std::vector<unsigned char>> pictures;
    std::vector<unsigned char> &bytes = pictures[name];
    bytes.resize(static_cast<size_t>(size));
    copyPagePicture(name, bytes.data());
    return fmemopen(bytes.data(), bytes.size(), "rb");
}
