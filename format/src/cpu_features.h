// What the processor offers the reader's vector paths: the one place that
// asks it, once per process, so that every path chooses by the same answer.
#ifndef VX_FORMAT_CPU_FEATURES_H
#define VX_FORMAT_CPU_FEATURES_H

namespace vxformat::internal {

struct CpuFeatures {
  bool ssse3 = false;
  bool popcnt = false;
  // AVX2 with BMI1 and BMI2, and only in 64-bit builds: GCC for 32-bit
  // Windows does not align 32-byte vectors that it spills to the stack.
  bool avx2 = false;
  bool bmi = false;
  bool bmi2 = false;
};

const CpuFeatures& Cpu();

}  // namespace vxformat::internal

#endif  // VX_FORMAT_CPU_FEATURES_H
