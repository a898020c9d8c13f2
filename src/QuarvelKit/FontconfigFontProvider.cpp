#include "QuarvelKit/FontconfigFontProvider.hpp"

#include "Platform/OpenFileShortage.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <cerrno>
#include <cstring>
#include <new>

namespace QuarvelKit {

namespace {

constexpr double fixedPointOne = 65536.0;

// FreeType reports an allocation that failed by its error code; the run fails as on any other.
void requireMemory(FT_Error error) {
    if (error == FT_Err_Out_Of_Memory) {
        throw std::bad_alloc();
    }
}

struct FontFile {
    std::string path;
    FT_Long faceIndex = 0;
};

// fontconfig's listing compares names more loosely than the platform does, so each listed font's own PostScript
// name is checked again, byte for byte.
std::optional<FontFile> findFontFile(FcConfig* configuration, const std::string& postScriptName) {
    // fontconfig answers null or false only where it could not allocate.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = nullptr;
    if (pattern && objects &&
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postScriptName.c_str()))) {
        fonts = FcFontList(configuration, pattern, objects);
    }
    if (objects) {
        FcObjectSetDestroy(objects);
    }
    FcPatternDestroy(pattern);
    if (!fonts) {
        throw std::bad_alloc();
    }
    std::optional<FontFile> found;
    for (int index = 0; index < fonts->nfont && !found; ++index) {
        FcChar8* name = nullptr;
        FcChar8* file = nullptr;
        int faceIndex = 0;
        const FcPattern* font = fonts->fonts[index];
        if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &name) != FcResultMatch ||
            std::strcmp(reinterpret_cast<const char*>(name), postScriptName.c_str()) != 0 ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        FcPatternGetInteger(font, FC_INDEX, 0, &faceIndex);
        found = FontFile{reinterpret_cast<const char*>(file), faceIndex};
    }
    FcFontSetDestroy(fonts);
    return found;
}

// A font file that cannot be opened for want of descriptors is no font without axes: the run fails as it does on any
// other shortage of open files. FreeType reports only that it could not open the file; the system's error number of
// that opening is left in errno.
std::optional<std::vector<FontProvider::VariationAxis>> readVariationAxes(FT_Library freeType, const FontFile& file) {
    FT_Face face = nullptr;
    errno = 0;
    if (auto error = FT_New_Face(freeType, file.path.c_str(), file.faceIndex, &face); error != 0) {
        requireMemory(error);
        if (error == FT_Err_Cannot_Open_Resource) {
            platform::OpenFileShortage::throwIfShortage(errno, "Opening the font file “" + file.path + "”");
        }
        return std::nullopt;
    }
    std::optional<std::vector<FontProvider::VariationAxis>> axes;
    FT_MM_Var* variations = nullptr;
    FT_Error variationsError = FT_HAS_MULTIPLE_MASTERS(face) ? FT_Get_MM_Var(face, &variations) : 0;
    if (FT_HAS_MULTIPLE_MASTERS(face) && variationsError == 0) {
        axes.emplace();
        for (FT_UInt index = 0; index < variations->num_axis; ++index) {
            const FT_Var_Axis& axis = variations->axis[index];
            axes->push_back({static_cast<std::uint32_t>(axis.tag), static_cast<double>(axis.def) / fixedPointOne});
        }
        FT_Done_MM_Var(freeType, variations);
    }
    FT_Done_Face(face);
    requireMemory(variationsError);
    return axes;
}

} // namespace

struct FontconfigFontProvider::Libraries {
    FcConfig* configuration = nullptr;
    FT_Library freeType = nullptr;

    Libraries() {
        configuration = FcInitLoadConfigAndFonts();
        if (FT_Init_FreeType(&freeType) != 0) {
            freeType = nullptr;
        }
    }
    ~Libraries() {
        if (freeType) {
            FT_Done_FreeType(freeType);
        }
        if (configuration) {
            FcConfigDestroy(configuration);
        }
    }
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;
};

FontconfigFontProvider::FontconfigFontProvider() = default;
FontconfigFontProvider::~FontconfigFontProvider() = default;

const FontconfigFontProvider::Libraries& FontconfigFontProvider::libraries() const {
    if (!libraries_) {
        libraries_ = std::make_unique<Libraries>();
    }
    return *libraries_;
}

std::optional<std::vector<FontProvider::VariationAxis>>
FontconfigFontProvider::variationAxes(std::string_view postScriptName) const {
    std::string name(postScriptName);
    if (auto cached = variationAxesByPostScriptName_.find(name); cached != variationAxesByPostScriptName_.end()) {
        return cached->second;
    }
    std::optional<std::vector<VariationAxis>> axes;
    const Libraries& opened = libraries();
    // A name with a NUL character would be cut short on its way into the C libraries and name another font.
    bool isSearchable = !name.empty() && name.find('\0') == std::string::npos;
    if (opened.configuration && opened.freeType && isSearchable) {
        if (auto file = findFontFile(opened.configuration, name)) {
            axes = readVariationAxes(opened.freeType, *file);
        }
    }
    variationAxesByPostScriptName_.emplace(std::move(name), axes);
    return axes;
}

} // namespace QuarvelKit
