// The JVM handles SIGSEGV itself and keeps its memory to the end of the process; ASan has to
// let both be, also when this binary runs outside ctest (e.g. for test discovery).
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:handle_segv=0";
}
