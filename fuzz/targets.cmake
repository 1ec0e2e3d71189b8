# The fuzz targets, one line each: the target's source, the program sources it compiles in
# itself, and the libraries it links. The includer defines hv_fuzz_target(); fuzz/CMakeLists.txt
# makes libFuzzer programs of them, fuzz/replay/CMakeLists.txt the corpus replay tests. Each
# target's seeds live in fuzz/seeds/<name>, the inputs of past findings in fuzz/regressions/<name>.
set(hv_fuzz_src ${PROJECT_SOURCE_DIR}/src)
hv_fuzz_target(pcx SOURCES ${hv_fuzz_src}/imaging/pcx_codec.cpp)
hv_fuzz_target(lighting_file LIBS hv_files)
hv_fuzz_target(settings LIBS hv_settings)
hv_fuzz_target(undo_level LIBS hv_undo)
hv_fuzz_target(image LIBS hv_files PkgConfig::OIIO)
hv_fuzz_target(cursor SOURCES ${hv_fuzz_src}/window/viewport_tools/viewport_cursor.cpp
               LIBS hv_files Qt6::Gui)
hv_fuzz_target(palette SOURCES ${hv_fuzz_src}/window/colour_picker/colour_picker_palette_file.cpp
                               ${hv_fuzz_src}/display/render_primitives.cpp
               LIBS hv_colour Qt6::Gui)
hv_fuzz_target(light_rig LIBS hv_rig)
