// Built in the sanitized builds, which promise live asserts: one that
// defines NDEBUG after all fails here instead of checking nothing.
#ifdef NDEBUG
#error "this build keeps asserts on, but NDEBUG is defined"
#endif
