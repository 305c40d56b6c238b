// labelhost: the command-line host of the labelplu plug-in.
#include "host/HostCommands.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // The PDF engine takes and frees its compression buffers (a quarter of a
  // megabyte) for every page and every picture. By default the freed top of
  // the heap goes back to the kernel each time and faults in again page by
  // page: four times the page faults of a roll job. Up to 32 MiB of it stays.
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
  return labelplu::host::HostMain(argc, argv);
}
