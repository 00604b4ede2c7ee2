#if defined(__SANITIZE_ADDRESS__)
// The GL driver and the desktop bus keep allocations until the process ends;
// leak reports from them would drown ours. The other tests keep leak checking.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
