// Must not compile: the reader's own headers are on no include path but its
// own, so that a target that links vxformat reaches only its public ones.
#include "line_reader.h"

int main() {
  return 0;
}
