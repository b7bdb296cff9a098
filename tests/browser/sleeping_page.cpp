// The browser layer's yardstick for the idle editor: put in vorniska's place in the same page,
// built the same way, this program only sleeps 16 ms a frame.
#include <emscripten.h>

int main() {
    for (;;) emscripten_sleep(16);
}
