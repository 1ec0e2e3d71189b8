// Built into every test program (see hv_add_test), so the sanitizers' settings are the same for
// all of them.

#if defined(__SANITIZE_ADDRESS__)
// OpenImageIO 2.4's PNG reader hands libpng a temporary error text and libpng longjmps over its
// destructor, so a truncated PNG leaks that one string (fixed in later OpenImageIO releases).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:OpenImageIO_v2_4::ImageInput::geterror\n";
}
#endif
