// Built into every fuzz target and replay program, so that they judge leaks as the tests do.
//
// OpenImageIO 2.4's PNG reader hands libpng a temporary error text and libpng longjmps over its
// destructor, so a truncated PNG leaks that one string (fixed in later OpenImageIO releases; the
// test programs carry the same suppression). Defined whether or not the sanitizer is built in:
// without it, nothing calls the function.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:OpenImageIO_v2_4::ImageInput::geterror\n";
}
