# The tool executable takes most C and C++ libraries in from their static archives instead of loading them as shared
# libraries. Every run of the tool is one short process, and the loader would otherwise map each library, look up and
# bind thousands of symbols and touch the pages of their relocated data before main, which weighs on a run over a
# document of a few megabytes. Code taken in from an archive and never called (fonts are looked up for few
# documents) costs nothing but file size; ICU's data makes up most of it. The tests and the other benchmarks link the
# shared libraries, so that their links stay fast.
#
# A library that links this way is named quarvel::<name>: it links its shared library into every target, and its
# archive into a target whose QUARVEL_LINK_ARCHIVES property is on. The archives come with the libraries' -dev
# packages. simdjson and libplist ship no archive, and the C++ runtime stays shared since simdjson loads it anyway.

# An imported archive, found by its file name, with the libraries its objects call into.
function(quarvel_archive name file)
    find_library(QUARVEL_ARCHIVE_${name} NAMES ${file} NO_CACHE REQUIRED)
    add_library(quarvel_archive_${name} STATIC IMPORTED)
    set_target_properties(quarvel_archive_${name} PROPERTIES
        IMPORTED_LOCATION "${QUARVEL_ARCHIVE_${name}}"
        INTERFACE_LINK_LIBRARIES "${ARGN}")
    set_property(GLOBAL APPEND PROPERTY QUARVEL_ARCHIVE_FILES ${file})
endfunction()

# A library that links `shared` (an imported target), or the archive `archive` into a target that asks for archives.
# Both ways compile against the shared target's headers.
function(quarvel_switchable_library name shared archive)
    add_library(quarvel::${name} INTERFACE IMPORTED)
    set_target_properties(quarvel::${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${shared},INTERFACE_INCLUDE_DIRECTORIES>"
        INTERFACE_LINK_LIBRARIES
            "$<IF:$<BOOL:$<TARGET_PROPERTY:QUARVEL_LINK_ARCHIVES>>,quarvel_archive_${archive},${shared}>")
endfunction()

quarvel_archive(z libz.a)
quarvel_archive(expat libexpat.a m)
quarvel_archive(png libpng16.a quarvel_archive_z m)
quarvel_archive(brotlicommon libbrotlicommon.a)
quarvel_archive(brotlidec libbrotlidec.a quarvel_archive_brotlicommon)
quarvel_archive(freetype libfreetype.a quarvel_archive_png quarvel_archive_brotlidec quarvel_archive_z m)
quarvel_archive(fontconfig libfontconfig.a quarvel_archive_freetype quarvel_archive_expat Threads::Threads m)
quarvel_archive(icudata libicudata.a)
quarvel_archive(icuuc libicuuc.a quarvel_archive_icudata Threads::Threads ${CMAKE_DL_LIBS} m)
quarvel_archive(icui18n libicui18n.a quarvel_archive_icuuc m)
quarvel_archive(uuid libuuid.a)
quarvel_archive(boost_url libboost_url.a)

quarvel_switchable_library(z ZLIB::ZLIB z)
quarvel_switchable_library(fontconfig Fontconfig::Fontconfig fontconfig)
quarvel_switchable_library(freetype Freetype::Freetype freetype)
quarvel_switchable_library(icuuc ICU::uc icuuc)
quarvel_switchable_library(icui18n ICU::i18n icui18n)
quarvel_switchable_library(uuid PkgConfig::UUID uuid)
quarvel_switchable_library(boost_url Boost::url boost_url)

# Links the executable `target` as the tool runs: with the archives. It stays position-independent, so that a
# document crafted against the tool's code cannot count on where that code lies.
# The tool's relative relocations (one for every pointer in its vtables and tables) are packed into a few words
# where the linker and loader can: the loader then reads a few kilobytes instead of a quarter megabyte of them.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QUARVEL_LINKER_PACKS_RELOCATIONS)

function(quarvel_link_as_tool target)
    set_target_properties(${target} PROPERTIES QUARVEL_LINK_ARCHIVES ON)
    if(QUARVEL_LINKER_PACKS_RELOCATIONS)
        target_link_options(${target} PRIVATE "-Wl,-z,pack-relative-relocs")
    endif()
    quarvel_order_code(${target})
endfunction()
