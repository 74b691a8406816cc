# Links with LLD when the compiler can use it: the test executables pull large static
# libraries with debug info, and LLD links them several times faster than the default
# linker. Without LLD the default linker is used unchanged.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TARVIK_HAVE_LLD)
if(TARVIK_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
