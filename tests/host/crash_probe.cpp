// A program that crashes at once: a write through a null pointer that the
// compiler cannot see is null, so that it is the access that fails.
int main() {
  volatile int* volatile target = nullptr;
  *target = 1;
  return 0;
}
