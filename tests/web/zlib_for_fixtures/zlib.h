// The two zlib calls the test fixtures make (compressBound, compress2), for the browser build,
// which has no zlib: they compress with stb_image_write's deflate. The streams differ from
// zlib's, but they are sound zlib streams of the same data.
#pragma once

#include <cstddef>

typedef unsigned char Bytef;
typedef unsigned long uLong;
typedef unsigned long uLongf;
constexpr int Z_OK = 0;
constexpr int Z_BUF_ERROR = -5;

uLong compressBound(uLong sourceLen);
int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level);
