/*
 * Detect fills the flags on the first call of Cpu, once even when threads race; off x86 all stay
 * false.
 */
#include "cpu_features.h"

namespace vxformat::internal {

namespace {

CpuFeatures Detect() {
  CpuFeatures features;
#if defined(__i386__) || defined(__x86_64__)
  // The queries below need this when a static constructor gets here before the runtime's own
  // set-up.
  __builtin_cpu_init();
  features.ssse3 = __builtin_cpu_supports("ssse3");
  features.popcnt = __builtin_cpu_supports("popcnt");
#if defined(__x86_64__)
  features.avx2 = __builtin_cpu_supports("avx2");
  features.bmi = __builtin_cpu_supports("bmi");
  features.bmi2 = __builtin_cpu_supports("bmi2");
#endif
#endif
  return features;
}

}  // namespace

const CpuFeatures& Cpu() {
  static const CpuFeatures features = Detect();
  return features;
}

}  // namespace vxformat::internal
