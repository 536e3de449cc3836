# Sanitizer and fuzzing builds. Both are off by default; each is meant for a build
# folder of its own (scripts/test-sanitized.sh, scripts/fuzz.sh).
#
#   -DTERNOVIA_SANITIZE=ON  every target with AddressSanitizer and
#                           UndefinedBehaviorSanitizer; the first report ends the process
#   -DTERNOVIA_FUZZ=ON      the libFuzzer harnesses of tests/fuzz (clang only), with the
#                           same sanitizers on the engine and the harnesses, and room
#                           files read with a room limit of 4 kB instead of 1 MiB

option(TERNOVIA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TERNOVIA_FUZZ "Build the libFuzzer harnesses of tests/fuzz (needs clang)" OFF)

set(TERNOVIA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(TERNOVIA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TERNOVIA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # The coverage the fuzzer steers by goes into every target; libFuzzer's own main is
  # linked only into the harnesses (tests/fuzz).
  add_compile_options(${TERNOVIA_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${TERNOVIA_SANITIZER_FLAGS})
  # Room files are read in a buffer of the largest room plus one chunk (1 MiB and
  # 64 KiB). Fuzz inputs of a few kB reach the paths of longer files (a refill in the
  # middle of a line, a line too long to keep, the look-ahead beyond the limit) only
  # with both far smaller; the largest example room (about 2 kB) still fits.
  add_compile_definitions(TERNOVIA_MAX_ROOM_BYTES=4096 TERNOVIA_ROOM_STREAM_CHUNK=256)
elseif(TERNOVIA_SANITIZE)
  add_compile_options(${TERNOVIA_SANITIZER_FLAGS})
  add_link_options(${TERNOVIA_SANITIZER_FLAGS})
endif()
