// The sanitizers' settings, built into every program of the sanitizer build so that a run by
// hand behaves as a run under ./test. The system's D-Bus library, which SDL loads, leaks about
// 1 kB at exit; that is not ours to mend, so the leak checker leaves it out.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
