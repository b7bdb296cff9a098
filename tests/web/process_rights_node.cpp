// The browser build's tests run under node, whose process has no capabilities to drop and no
// /proc to measure its memory in: the override stays (the cases that need it skip there) and the
// meter reads nothing.
#include "tests/fixtures/damaged_paths.h"

// Nothing is dropped, so nothing is to be restored.
WithoutReadOverride::WithoutReadOverride() {
    static_cast<void>(savedEffective + changed);
}

WithoutReadOverride::~WithoutReadOverride() {}

void ResetPeakMemory() {}

long long PeakMemoryGrowth() {
    return 0;
}
