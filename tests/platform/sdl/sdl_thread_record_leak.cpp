// SDL keeps a small per-thread record (its error text and thread-local slots)
// for every thread that calls into it; for threads it did not create itself,
// such as the audio thread, nothing frees it. The leak checker is told to pass
// over allocations made inside SDL, so that it still reports our own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }
