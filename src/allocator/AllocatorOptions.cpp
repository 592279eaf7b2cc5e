#include <mimalloc.h>

namespace {

// Memory freed while a frame is drawn or a half is cut is wanted again moments later. Given
// back to the system after mimalloc's default 25 ms, it is faulted in anew on every frame (a
// fifth of the frame time under software GL) and throughout Generate Mould. Ten seconds keep
// it for the work in hand and still return it once the program is idle.
struct DecommitDelay {
    DecommitDelay() { mi_option_set(mi_option_decommit_delay, 10000); }
};

const DecommitDelay decommitDelay;

} // namespace
