# The tool's code is laid out in the order of cmake/ToolCodeOrder.txt (written by scripts/order-tool-code.sh): the
# functions a run calls before its first document is read come first, then the others a parse calls, then the rest.
# The kernel maps a file's pages into a process 64 kilobytes around each one touched, so a few hundred kilobytes of
# code spread over the whole text would keep well over a megabyte of it resident through the largest read of a run.
# Every function is compiled into its own section so that the link can move it. The order only places code: a name
# in the list that no longer exists matches no section, a function it leaves out keeps its usual place, and a linker
# that cannot take the layout script links without it.

# Off only for the profile that writes the list: callgrind names no function outside the text section.
option(QUARVEL_ORDER_CODE "Lay the tool's code out in the order of cmake/ToolCodeOrder.txt" ON)
set(QUARVEL_CODE_ORDER_LIST "${PROJECT_SOURCE_DIR}/cmake/ToolCodeOrder.txt")
set(QUARVEL_CODE_ORDER_SCRIPT "${PROJECT_BINARY_DIR}/ToolCodeOrder.ld")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUARVEL_CODE_ORDER_LIST}")

# What runs before main comes first: the C runtime's start-up objects and processor probe, whose functions share one
# section each, and every static initialiser. Then one statement a function keeps the list's order; a
# function named after its parent (main, static initialisers, functions marked hot) lies in a section of the
# parent's kind.
set(code_order_statements "    *crt1.o(.text) *crti.o(.text) *crtbegin*.o(.text) *libgcc.a:cpuinfo.o(.text)
    *(.text.startup .text.startup.*)\n")
if(EXISTS "${QUARVEL_CODE_ORDER_LIST}")
    file(STRINGS "${QUARVEL_CODE_ORDER_LIST}" code_order_symbols REGEX "^[A-Za-z_][A-Za-z0-9_.$]*$")
    foreach(symbol IN LISTS code_order_symbols)
        string(APPEND code_order_statements
               "    *(.text.${symbol} .text.startup.${symbol} .text.hot.${symbol})\n")
    endforeach()
endif()

# The read-only data of the project's own libraries (string literals, constants, type names) is an output section
# of its own, behind the archives' tables. The linker merges equal strings, and a tail of one, only within an
# output section: mixed with the archives', a literal the tool reads at start-up could be kept in the middle of a
# font or XML library's strings, and every read of one would keep another 64 kilobytes of those tables resident.
set(code_order_own_data "")
foreach(library platform ModelKit QuarvelKit quarveltool_lib)
    string(APPEND code_order_own_data
           "    *${CMAKE_STATIC_LIBRARY_PREFIX}${library}${CMAKE_STATIC_LIBRARY_SUFFIX}:*(.rodata .rodata.*)\n")
endforeach()

file(CONFIGURE OUTPUT "${QUARVEL_CODE_ORDER_SCRIPT}" CONTENT
"SECTIONS
{
  .text.ordered :
  {
${code_order_statements}  }
}
INSERT BEFORE .text;
SECTIONS
{
  .rodata.own :
  {
${code_order_own_data}  }
}
INSERT AFTER .rodata;
" @ONLY)

include(CheckLinkerFlag)
add_compile_options(-ffunction-sections)
check_linker_flag(CXX "-Wl,-T,${QUARVEL_CODE_ORDER_SCRIPT}" QUARVEL_LINKER_ORDERS_CODE)

function(quarvel_order_code target)
    if(QUARVEL_ORDER_CODE AND QUARVEL_LINKER_ORDERS_CODE)
        target_link_options(${target} PRIVATE "-Wl,-T,${QUARVEL_CODE_ORDER_SCRIPT}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${QUARVEL_CODE_ORDER_SCRIPT}")
    endif()
endfunction()
