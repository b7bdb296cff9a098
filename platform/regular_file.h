// Opening the files the image loaders read: regular files only, so that a folder, a device or a
// pipe named like a picture is no image (and a pipe is never waited on).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/image_file.h"

// The file opened for reading, with its size; null when it is not there (fault: missing) or is
// no regular file the program may read (fault: unreadable).
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size, ImageFault& fault);
