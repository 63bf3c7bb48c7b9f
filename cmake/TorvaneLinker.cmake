# LLVM's linker where the machine has it: it links the plug-in's formats, the tests and the tools
# in a third of the time the default linker takes, and a warm build is mostly linking.
find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()
