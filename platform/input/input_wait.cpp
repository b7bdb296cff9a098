// Waiting for a button's release, on whichever back end is linked.
#include "platform/input.h"

void WaitForRelease(int button) {
    while (MouseButtonDown(button)) {
    }
}
