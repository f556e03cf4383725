/*
 * Cuts a font down to the glyphs or characters a caller needs, using HarfBuzz's subsetter.
 * CreateFontPackage views the caller's bytes as a blob, opens one face of it, fills a subset input
 * with what to keep and drop, runs the subsetter and copies the result into a string. TableOf
 * takes a shorter path, reading one table straight from the first face without subsetting. No
 * state is kept between calls, and the HarfBuzz objects created here sit in owning pointers, so a
 * throw at any step releases them.
 */
#include "platform/fonts/TFontSubsetter.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

#include "platform/fonts/EFontError.h"

namespace platform {

namespace {

// The destroy function is a template argument rather than a stored pointer, so the deleter has no
// state and a default-constructed one is enough for each alias below.
template <typename T, void (*Destroy)(T*)>
struct THbDeleter {
    void operator()(T* p) const { Destroy(p); }
};
using TBlob = std::unique_ptr<hb_blob_t, THbDeleter<hb_blob_t, hb_blob_destroy>>;
using TFace = std::unique_ptr<hb_face_t, THbDeleter<hb_face_t, hb_face_destroy>>;
using TFont = std::unique_ptr<hb_font_t, THbDeleter<hb_font_t, hb_font_destroy>>;
using TInput = std::unique_ptr<hb_subset_input_t, THbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;
using TSet = std::unique_ptr<hb_set_t, THbDeleter<hb_set_t, hb_set_destroy>>;

// Tables a PDF reader never uses; dropping them keeps the package small.
const hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
    HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'), HB_TAG('k', 'e', 'r', 'x'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('D', 'S', 'I', 'G'),
};

}  // namespace

std::string TFontSubsetter::CreateFontPackage(std::string_view fontData, std::span<const std::uint16_t> keepList,
                                              bool keepListIsGlyphs, unsigned collectionIndex,
                                              const std::string& fontName) {
    // Throws in every case, so the code after a failed check never runs and needs no return of its
    // own.
    auto fail = [&](int code, const std::string& why) {
        throw EFontSubsetError(fontName, code,
                               "Font \"" + fontName + "\" cannot be subset: " + why + " (error " +
                                   std::to_string(code) + ")");
    };

    // The blob borrows the caller's bytes: there is no destroy callback and the mode is read-only.
    // fontData must therefore stay alive and unchanged until the call returns.
    TBlob blob(hb_blob_create(fontData.data(), static_cast<unsigned>(fontData.size()), HB_MEMORY_MODE_READONLY,
                              nullptr, nullptr));
    // HarfBuzz reports 0 faces for data it does not recognise. A plain font file counts as 1 face,
    // so only collectionIndex 0 passes the next check for it.
    unsigned faces = hb_face_count(blob.get());
    if (faces == 0) fail(EFontSubsetError::ecInvalidFontData, "the data is not a font");
    if (collectionIndex >= faces)
        fail(EFontSubsetError::ecInvalidCollectionIndex,
             "the collection has no face " + std::to_string(collectionIndex));
    TFace face(hb_face_create(blob.get(), collectionIndex));
    const unsigned glyphCount = hb_face_get_glyph_count(face.get());
    // hb_face_create does not signal failure with a null pointer, so an unusable face shows up
    // here as one without glyphs.
    if (glyphCount == 0) fail(EFontSubsetError::ecInvalidFontData, "the face has no glyphs");

    TInput input(hb_subset_input_create_or_fail());
    if (!input) fail(EFontSubsetError::ecOutOfMemory, "out of memory");
    // Both sets belong to the input and are freed with it, which is why they stay raw pointers.
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    hb_set_add(glyphs, 0);
    if (keepListIsGlyphs) {
        // Indices past the end are skipped without an error: with 100 glyphs, a list of 5 and 100
        // keeps glyph 5 and glyph 0.
        for (std::uint16_t glyph : keepList)
            if (glyph < glyphCount) hb_set_add(glyphs, glyph);
        // Keep the characters of the kept glyphs in the character map, so a
        // simple font still maps its codes.
        TFont font(hb_font_create(face.get()));
        TSet all(hb_set_create());
        hb_face_collect_unicodes(face.get(), all.get());
        // The invalid value makes hb_set_next start at the first member; each call then moves cp
        // to the next one.
        hb_codepoint_t cp = HB_SET_VALUE_INVALID;
        while (hb_set_next(all.get(), &cp)) {
            hb_codepoint_t glyph = 0;
            if (hb_font_get_nominal_glyph(font.get(), cp, &glyph) && hb_set_has(glyphs, glyph))
                hb_set_add(unicodes, cp);
        }
    } else {
        // Each entry is taken as one code point, so this mode reaches characters up to U+FFFF.
        for (std::uint16_t ch : keepList) hb_set_add(unicodes, ch);
    }

    // The call replaces the whole flag word, so the flags must be given together. Retained indices
    // mean glyph 57 is still 57 in the subset, and glyph 0 keeps its outline instead of being
    // emptied.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE |
                                               HB_SUBSET_FLAGS_NAME_LEGACY);
    // No layout features: glyphs reachable only by substitution are not used.
    hb_set_clear(hb_subset_input_set(input.get(), HB_SUBSET_SETS_LAYOUT_FEATURE_TAG));
    // The set already holds HarfBuzz's default drops; these tags are added to them.
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : kDroppedTables) hb_set_add(dropped, tag);
    // Keep Macintosh English name records (language 0) beside the Windows ones.
    hb_set_add(hb_subset_input_set(input.get(), HB_SUBSET_SETS_NAME_LANG_ID), 0);

    TFace subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) fail(EFontSubsetError::ecSubsetFailed, "the subsetter rejected the font");
    // Referencing the blob of the subset face serialises its tables into a complete font file.
    TBlob result(hb_face_reference_blob(subset.get()));
    unsigned int length = 0;
    const char* data = hb_blob_get_data(result.get(), &length);
    if (!data || length == 0) fail(EFontSubsetError::ecSubsetFailed, "the subset is empty");
    // The copy is needed because the blob that owns data is released on return.
    return std::string(data, length);
}

// A missing table comes back from HarfBuzz as an empty blob, which becomes an empty string. The
// null check matters because a string must not be built from a null pointer.
std::string TFontSubsetter::TableOf(std::string_view fontData, std::uint32_t tag) {
    TBlob blob(hb_blob_create(fontData.data(), static_cast<unsigned>(fontData.size()), HB_MEMORY_MODE_READONLY,
                              nullptr, nullptr));
    TFace face(hb_face_create(blob.get(), 0));
    TBlob table(hb_face_reference_table(face.get(), tag));
    unsigned int length = 0;
    const char* data = hb_blob_get_data(table.get(), &length);
    return std::string(data ? data : "", data ? length : 0);
}

}  // namespace platform
