# The compiler cache, where there is one (ccache), told through its environment, so that no
# setting on the machine is needed:
# - paths inside the sources are hashed relative to their root, so one cache serves every clone
#   and worktree on the machine alike;
# - the framework's core compiles the build's date and time in (a date nothing reads), which
#   would otherwise make it a miss every time;
# - precompiled headers are new files in every build folder and carry
#   the definitions they were made with: the cache must accept both;
# - a precompiled header is known by a checksum written beside it once (compiler-cache.sh), not
#   read whole for every source compiled with it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(torvane_cache_launcher env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_PCH_EXTSUM=1
      sh ${CMAKE_CURRENT_LIST_DIR}/compiler-cache.sh ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${torvane_cache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${torvane_cache_launcher})
endif()
