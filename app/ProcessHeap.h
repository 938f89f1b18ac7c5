#pragma once
// The heap of the headless program, set up before its first command runs.

namespace app {

// Lets the heap's blocks come from 2 MB pages where the system hands them out on request
// (transparent huge pages in "madvise" mode, the usual default): a battle touches some 2 MB of
// heap, which otherwise costs about 500 page faults (2 us each on a virtual machine) and as many
// TLB entries. The heap then grows in 16 MB steps and is not given back (a command's process
// is short, a lab worker's heap is needed again by its next battle). Nothing happens where the
// heap is not the program's own sbrk heap (a sanitizer's allocator) or the system says no.
void preferLargePagesForTheHeap();

}  // namespace app
