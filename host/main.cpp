// labelhost: the command-line host of the labelplu plug-in.
#include "host/HostCommands.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // The PDF engine takes and frees, for every page, two 16 MiB buffers to
  // compress the page in and a quarter of a megabyte of deflate state for
  // every stream. By default the buffers are mapped and unmapped each time,
  // and the freed top of the heap goes back to the kernel and faults in
  // again page by page: 180,000 page faults for 10,000 roll labels, 2,400
  // with the buffers taken from the heap and up to 64 MiB of freed heap
  // kept. (Setting only the trim threshold would also fix the mmap
  // threshold at 128 KiB and map every label's raster afresh.)
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  return labelplu::host::HostMain(argc, argv);
}
