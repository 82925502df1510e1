// The category list, built into the program: the assembler copies the file's bytes
// into read-only data, so nothing reads files at start-up and the build stays fast.
#include "ucs/tables.hpp"

#ifndef KEYWREN_UCS_LIST_PATH
#error "KEYWREN_UCS_LIST_PATH must name the category list file"
#endif

asm(".pushsection .rodata.keywren_ucs_list,\"a\",@progbits\n"
    ".balign 16\n"
    ".globl keywren_ucs_list_begin\n"
    ".hidden keywren_ucs_list_begin\n"
    "keywren_ucs_list_begin:\n"
    ".incbin \"" KEYWREN_UCS_LIST_PATH
    "\"\n"
    ".globl keywren_ucs_list_end\n"
    ".hidden keywren_ucs_list_end\n"
    "keywren_ucs_list_end:\n"
    ".byte 0\n"
    ".popsection\n");

extern "C" {
extern const char keywren_ucs_list_begin[];
extern const char keywren_ucs_list_end[];
}

namespace keywren::ucs {

std::string_view embedded_category_list() noexcept {
  return {keywren_ucs_list_begin, static_cast<std::size_t>(keywren_ucs_list_end - keywren_ucs_list_begin)};
}

}  // namespace keywren::ucs
