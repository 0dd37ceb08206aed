/*
 * Asks fontconfig for the faces that fit an empty pattern, with only the family property fetched,
 * and flattens the answer into one list of names.
 */
#include "platform/linux/fontconfig_catalog.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace tallowin::desktop::linux_platform {

namespace {

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetFree {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

}  // namespace

// The names come back unsorted and may repeat: fontconfig merges faces whose family lists are
// equal, but a face listing "Sans" and another listing "Sans" and "Sans Light" yield "Sans" twice.
platform::Result<std::vector<std::string>> FontconfigCatalog::installed_families() {
    if (FcInit() == FcFalse) {
        return std::unexpected(platform::Error{"fontconfig cannot load its configuration"});
    }
    const std::unique_ptr<FcPattern, PatternFree> any(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetFree> family_only(
        FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!any || !family_only) {
        return std::unexpected(platform::Error{"fontconfig is out of memory"});
    }
    const std::unique_ptr<FcFontSet, FontSetFree> faces(
        FcFontList(nullptr, any.get(), family_only.get()));
    if (!faces) {
        return std::unexpected(platform::Error{"fontconfig cannot list the fonts"});
    }
    std::vector<std::string> families;
    for (int face = 0; face < faces->nfont; ++face) {
        // A face may carry its family under several names (one per language).
        FcChar8* name = nullptr;
        for (int n = 0;
             FcPatternGetString(faces->fonts[face], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            // The string belongs to the face's pattern and is freed with the set, so it is copied
            // here.
            families.emplace_back(reinterpret_cast<const char*>(name));
        }
    }
    return families;
}

}  // namespace tallowin::desktop::linux_platform
