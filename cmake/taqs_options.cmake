# One interface target carries the language level, the warnings and the Qt
# defines for every target of ours.
add_library(taqs_options INTERFACE)
target_compile_features(taqs_options INTERFACE cxx_std_17)
target_compile_options(taqs_options INTERFACE -Wall -Wextra)
target_compile_definitions(taqs_options INTERFACE
    QT_DISABLE_DEPRECATED_BEFORE=0x050F00
    TAQS_VERSION_TEXT="${PROJECT_VERSION}"
    TAQS_BRANDING=${TAQS_BRANDING})
target_include_directories(taqs_options INTERFACE ${PROJECT_SOURCE_DIR})

if(TAQS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TAQS_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
    # Everything is built with the sanitizers; only the fuzz targets add
    # the fuzzer's own main.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=address,undefined)
endif()
