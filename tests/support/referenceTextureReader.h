#pragma once

#include <cstdio>

// The texture file rules as the loader states them, word for word, to hold the program's reader
// to: one fgetc per byte, with a test of the end-of-file state before each read. The header's
// bytes, at most textureHeaderBytes of them, are read and thrown away; then each texel's three
// bytes are read into a holding triple, position 0, 1, 2, and the texel is stored as positions 2,
// 1, 0 (red, green, blue). A read that meets the end stores 0xFF, the low byte of EOF, and the
// next test stops reading. The triple is set neither at the start nor between texels: once the
// end is met, every texel left is the triple as it stands. It starts as zeros, as the program's
// reader does, so that a file that ends before a position was ever read gives the same on both.
// A failing read sets only the error flag, which neither loop tests: every read of the layout is
// still tried, and a failing one in the texels stores 0xFF.
//
// Slow on purpose, and never a model for the program: it exists so that the reader's tests, its
// fuzzer and its benchmark have one statement of the rules that is not the reader itself.
void readTextureFileByTheRules(std::FILE *file, unsigned char *image);
