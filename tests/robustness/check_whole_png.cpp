// Checks that every file named on the command line is a whole, sound PNG (the loader reads it
// through to its end chunk, checksums included); names each one that is not. Exit code 0 when
// all are whole.
#include <cstdio>

#include "platform/image_file.h"

int main(int argc, char** argv) {
    int damaged = 0;
    for (int i = 1; i < argc; i++) {
        if (!LoadImage(argv[i], 0)) {
            std::printf("not a whole PNG: %s\n", argv[i]);
            damaged++;
        }
    }
    return damaged == 0 ? 0 : 1;
}
