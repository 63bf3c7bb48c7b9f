// One include, compiled as a layer's own code would be (tests/CMakeLists.txt names both).
#include TORVANE_PROBE_HEADER
