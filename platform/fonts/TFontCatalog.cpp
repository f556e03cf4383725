/*
 * Answers questions about installed fonts from fontconfig and keeps the loaded faces. The static
 * members of TFontCatalog forward to a single TCatalog, whose mutex guards its caches. A request
 * is turned into a fontconfig pattern, which fontconfig's rules extend with aliases and defaults;
 * the strongly bound names decide whether a family counts as installed, and the sorted font list
 * supplies the face. The first candidate that TFontFace can load wins, and its description is
 * cached for good, so references to it may be handed out.
 */
#include "platform/fonts/TFontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/fonts/EFontError.h"
#include "platform/fonts/TFontFace.h"
#include "platform/text/AsciiCase.h"

namespace platform {

namespace {

// Windows families whose metric-compatible stand-ins are listed with the
// installed families when fontconfig maps them to an installed face.
const char* const kAliasProbes[] = {
    "Arial", "Arial Narrow", "Times New Roman", "Courier New", "Helvetica", "Times",
    "Courier", "Calibri", "Cambria", "Georgia", "Verdana", "Tahoma", "Symbol", "Wingdings",
    "Segoe UI", "Arial Unicode MS", "MS UI Gothic", "Batang", "PMingLiU", "SimSun",
};

// Language whose faces stand in best for a missing family of a character set.
const char* LanguageOfCharSet(int charSet) {
    // Hangul and Johab share one language and therefore one cached result in ResolveLocked. For
    // null no language is added to the pattern.
    switch (charSet) {
        case kCharSetShiftJis: return "ja";
        case kCharSetHangul: case kCharSetJohab: return "ko";
        case kCharSetGb2312: return "zh-cn";
        case kCharSetBig5: return "zh-tw";
        case kCharSetGreek: return "el";
        case kCharSetTurkish: return "tr";
        case kCharSetVietnamese: return "vi";
        case kCharSetHebrew: return "he";
        case kCharSetArabic: return "ar";
        case kCharSetBaltic: return "lt";
        case kCharSetRussian: return "ru";
        case kCharSetThai: return "th";
        case kCharSetEastEurope: return "pl";
        default: return nullptr;
    }
}

// Copies the string, because the pattern owns the original and is often destroyed soon after. A
// missing value and an empty one both come back as an empty string.
std::string GetString(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

// The fallback also serves when the property is there but cannot be read as an integer.
int GetInt(FcPattern* pattern, const char* object, int fallback) {
    int value = 0;
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch) return fallback;
    return value;
}

// A face can carry several names, for instance one for each language. The index rises until
// GetString returns nothing, so an empty name ends the list as well.
std::vector<std::string> Families(FcPattern* pattern) {
    std::vector<std::string> result;
    for (int i = 0;; ++i) {
        std::string name = GetString(pattern, FC_FAMILY, i);
        if (name.empty()) break;
        result.push_back(name);
    }
    return result;
}

// Keeps bitmap fonts and other outline formats such as Type 1 away from TFontFace, which takes
// only scalable sfnt fonts. A font that passes here can still fail to load, so ResolveLocked is
// ready for that.
bool UsableFormat(FcPattern* font) {
    FcBool outline = FcFalse;
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
    std::string format = GetString(font, FC_FONTFORMAT);
    return format == "TrueType" || format == "CFF";
}

// Coverage answers kept at most (each a set of characters no font had all of).
constexpr std::size_t kMaxCoverageEntries = 4096;

// The public methods take the lock and the private ones expect it to be held. std::mutex is not
// recursive: a private method that called a public one would deadlock. TFontFace takes its own
// FreeType lock while this one is held, so code under that lock must not call back into the
// catalog.
class TCatalog {
public:
    static TCatalog& Instance() {
        static TCatalog catalog;
        return catalog;
    }

    bool IsInstalled(const std::string& family) {
        std::lock_guard lock(FMutex);
        return IsInstalledLocked(family);
    }

    std::vector<std::string> InstalledFamilies() {
        std::lock_guard lock(FMutex);
        LoadFamilies();
        // Works on copies. FFamilyKeys must hold real family names only, since IsInstalledLocked
        // tests aliases against it; adding the probes there would make them count as installed
        // families themselves.
        std::vector<std::string> result = FFamilyNames;
        std::set<std::string> seen = FFamilyKeys;
        for (const char* probe : kAliasProbes) {
            if (seen.count(LowerAscii(probe)) == 0 && IsInstalledLocked(probe)) {
                result.push_back(probe);
                seen.insert(LowerAscii(probe));
            }
        }
        std::sort(result.begin(), result.end(),
                  [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
        return result;
    }

    std::vector<TFontStyleEntry> FamilyStyles(const std::string& family) {
        std::unique_lock lock(FMutex);
        if (!IsInstalledLocked(family)) return {};
        // The reference stays valid while the list is built, because entries of FResolved are
        // neither moved nor removed.
        const TFontCatalog::TResolved& regular = ResolveLocked(family, 0, kCharSetDefault);
        std::vector<TFontStyleEntry> result;
        FcPattern* pattern = FcPatternCreate();
        // Lists the family that was really found, not the name asked for: where Arial is served by
        // Liberation Sans, the entries are the Liberation Sans faces and carry that name.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(regular.Info.FamilyName.c_str()));
        // The listed patterns hold only the properties named here. A property read in the loop
        // below, or by UsableFormat, must be in this list, or its fallback is silently used.
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FILE,
                                                FC_INDEX, FC_OUTLINE, FC_FONTFORMAT, nullptr);
        FcFontSet* set = FcFontList(FConfig, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                // Leaves out condensed and expanded faces that share the family name. A face
                // without a width counts as 100, the normal one.
                if (!UsableFormat(font) || GetInt(font, FC_WIDTH, 100) != regular.Width) continue;
                TFontStyleEntry entry;
                entry.FamilyName = regular.Info.FamilyName;
                entry.StyleName = GetString(font, FC_STYLE);
                // Converts fontconfig's weight scale to the OpenType one: 80 becomes 400 and 200
                // becomes 700.
                entry.Weight = FcWeightToOpenType(GetInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR));
                entry.Italic = GetInt(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
                entry.FileName = GetString(font, FC_FILE);
                entry.FaceIndex = GetInt(font, FC_INDEX, 0);
                result.push_back(entry);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        std::sort(result.begin(), result.end(), [](const TFontStyleEntry& a, const TFontStyleEntry& b) {
            return std::tie(a.Weight, a.Italic, a.StyleName, a.FileName) <
                   std::tie(b.Weight, b.Italic, b.StyleName, b.FileName);
        });
        return result;
    }

    const TFontCatalog::TResolved& Resolve(const std::string& family, TFontStyles style, int charSet) {
        std::lock_guard lock(FMutex);
        return ResolveLocked(family, style, charSet);
    }

    // Finds the family that covers most of a set of characters. The set is sorted and freed of
    // duplicates first, so that texts with the same characters in another order or number share
    // one cache entry. The answer is returned by value, since the cache may be emptied by a later
    // call.
    TFontCatalog::TCoverage Covering(std::u32string_view characters, TFontStyles style) {
        std::u32string wanted(characters);
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        std::lock_guard lock(FMutex);
        // The last two units are a zero and the style bits, so the same characters in bold and in
        // regular have separate entries. Underline and strike-out are masked out, as they do not
        // change the face.
        const std::u32string key = wanted + char32_t(0) + char32_t(style & (fsBold | fsItalic));
        auto cached = FCoverage.find(key);
        if (cached != FCoverage.end()) return cached->second;

        // Starts with everything missing. This is also the answer for an empty set, without
        // fontconfig, or when no font has any of the characters.
        TFontCatalog::TCoverage best;
        best.Missing = wanted;
        if (FConfig && !wanted.empty()) {
            FcCharSet* charSet = FcCharSetCreate();
            for (char32_t ch : wanted) FcCharSetAddChar(charSet, ch);
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddCharSet(pattern, FC_CHARSET, charSet);
            FcPatternAddInteger(pattern, FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern, FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            // Kana and Hangul tell the language, so that its own faces come first.
            const char* language = nullptr;
            // The last match in code order decides: with both U+3042 and U+AC00 present the
            // language is Korean.
            for (char32_t ch : wanted) {
                if ((ch >= 0x3040 && ch <= 0x30FF) || (ch >= 0x31F0 && ch <= 0x31FF)) language = "ja";
                else if ((ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0x1100 && ch <= 0x11FF)) language = "ko";
            }
            if (language) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
            FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // fontconfig ranks coverage of the characters before the family.
            FcFontSet* sorted = FcFontSort(FConfig, pattern, FcFalse, nullptr, &result);
            FcPatternDestroy(pattern);
            FcCharSetDestroy(charSet);
            if (sorted) {
                // Goes through the fonts in fontconfig's order and stops once one has every
                // character.
                for (int i = 0; i < sorted->nfont && !best.Missing.empty(); ++i) {
                    FcPattern* font = sorted->fonts[i];
                    FcCharSet* has = nullptr;
                    // The character set obtained here belongs to the font's pattern and is not
                    // destroyed.
                    if (!UsableFormat(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch)
                        continue;
                    std::u32string missing;
                    for (char32_t ch : wanted)
                        if (!FcCharSetHasChar(has, ch)) missing += ch;
                    const std::vector<std::string> names = Families(font);
                    // Only a strictly smaller rest replaces the best so far, so the earlier font
                    // wins a tie. If three fonts lack 2, 2 and 0 characters, the first is taken,
                    // the second passed over and the third chosen.
                    if (missing.size() < best.Missing.size() && !names.empty()) {
                        best.Family = names.front();
                        best.Missing = missing;
                    }
                }
                FcFontSetDestroy(sorted);
            }
        }
        // Texts differ without end in a long-running poller: the cache is
        // started afresh rather than left to grow.
        if (FCoverage.size() >= kMaxCoverageEntries) FCoverage.clear();
        return FCoverage.emplace(key, best).first->second;
    }

private:
    TCatalog() {
        FConfig = FcInitLoadConfigAndFonts();
    }

    // Must come before Substituted and FcFontSort in ResolveLocked, so that a failed
    // initialisation is reported as a font error naming the family.
    void RequireConfig(const std::string& family) {
        if (!FConfig) throw EFontError(family, "Font \"" + family + "\": fontconfig could not be initialised");
    }

    // Fills FFamilyNames and FFamilyKeys on first use. The keys are in lower case and decide about
    // duplicates; of names that differ only in ASCII case, the first spelling met is kept for
    // display.
    void LoadFamilies() {
        if (FFamiliesLoaded) return;
        // Set before the work, so a missing configuration or an empty list is not tried again.
        FFamiliesLoaded = true;
        if (!FConfig) return;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_FONTFORMAT, nullptr);
        FcFontSet* set = FcFontList(FConfig, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                if (!UsableFormat(set->fonts[i])) continue;
                for (const std::string& name : Families(set->fonts[i])) {
                    if (FFamilyKeys.insert(LowerAscii(name)).second) FFamilyNames.push_back(name);
                }
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }

    // The requested name and the names fontconfig binds strongly to it: the
    // metric-compatible aliases. Weak names are mere fallbacks.
    static std::vector<std::string> StrongNames(FcPattern* substituted) {
        std::vector<std::string> names;
        for (int i = 0;; ++i) {
            FcValue value;
            FcValueBinding binding;
            if (FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
            // Stops at the first weak name instead of skipping it, so strong names that come after
            // a weak one are not taken.
            if (value.type != FcTypeString || binding == FcValueBindingWeak) break;
            names.emplace_back(reinterpret_cast<const char*>(value.u.s));
        }
        return names;
    }

    // Builds the pattern for a request and lets fontconfig add its aliases and defaults. The
    // caller owns the result and must destroy it; FConfig must not be null.
    FcPattern* Substituted(const std::string& family, TFontStyles style, int charSet) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        if (const char* language = LanguageOfCharSet(charSet))
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
        FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        return pattern;
    }

    // A family is installed when one of its strong names is a key of FFamilyKeys. If Arial is
    // bound strongly to Liberation Sans, either of the two names being present is enough. An empty
    // name is never installed. Negative answers are cached too, so a font added while the program
    // runs is not noticed for a name already asked.
    bool IsInstalledLocked(const std::string& family) {
        std::string key = LowerAscii(family);
        auto it = FInstalled.find(key);
        if (it != FInstalled.end()) return it->second;
        bool installed = false;
        if (FConfig && !family.empty()) {
            LoadFamilies();
            FcPattern* pattern = Substituted(family, 0, kCharSetDefault);
            for (const std::string& name : StrongNames(pattern)) {
                if (FFamilyKeys.count(LowerAscii(name))) {
                    installed = true;
                    break;
                }
            }
            FcPatternDestroy(pattern);
        }
        FInstalled.emplace(key, installed);
        return installed;
    }

    // Loads each file and face index once, so families that lead to the same face share the
    // object. The font name serves only for the text of an error.
    const TFontFace& LoadFace(const std::string& file, int index, const std::string& fontName) {
        // The slot is made before the face is loaded. If the constructor throws, the slot stays
        // null and the next request tries the file again.
        auto& slot = FFaces[{file, index}];
        if (!slot) slot = std::make_unique<TFontFace>(file, index, fontName);
        return *slot;
    }

    // Finds, loads and describes the face for a request. Successes are cached for good; a failure
    // throws and leaves no entry in FResolved, so it is worked out anew next time.
    const TFontCatalog::TResolved& ResolveLocked(const std::string& family, TFontStyles style, int charSet) {
        const char* language = LanguageOfCharSet(charSet);
        // The language stands in the key instead of the character set, since it is all that the
        // set contributes to the pattern. The separators keep name, style and language from
        // running together.
        std::string key = LowerAscii(family) + '\x1f' + std::to_string(style & (fsBold | fsItalic)) + '\x1f' +
                          (language ? language : "");
        auto it = FResolved.find(key);
        if (it != FResolved.end()) return *it->second;

        RequireConfig(family);
        FcPattern* pattern = Substituted(family, style, charSet);
        // For an empty family there is no name to match, so whatever face is found is marked as
        // substituted.
        std::vector<std::string> strong = family.empty() ? std::vector<std::string>{} : StrongNames(pattern);
        FcResult result = FcResultNoMatch;
        // With FcTrue, fontconfig drops fonts that add no characters to those sorted before them,
        // which shortens the list of candidates.
        FcFontSet* sorted = FcFontSort(FConfig, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);

        auto resolved = std::make_unique<TFontCatalog::TResolved>();
        std::string firstError;
        if (sorted) {
            for (int i = 0; i < sorted->nfont && !resolved->Face; ++i) {
                FcPattern* font = sorted->fonts[i];
                if (!UsableFormat(font)) continue;
                std::string file = GetString(font, FC_FILE);
                int index = GetInt(font, FC_INDEX, 0);
                std::vector<std::string> names = Families(font);
                // Compares all names of the face with all strong names, so a metric-compatible
                // alias does not count as a substitute.
                bool found = false;
                for (const std::string& name : names)
                    for (const std::string& wanted : strong) found = found || SameTextIgnoringCase(name, wanted);
                try {
                    resolved->Face = &LoadFace(file, index, family);
                } catch (const EFontError& e) {
                    // A broken file: the next candidate stands in, and says so.
                    if (firstError.empty()) firstError = e.what();
                    continue;
                }
                TFontFaceInfo& info = resolved->Info;
                info.RequestedName = family;
                info.FamilyName = names.empty() ? std::string() : names.front();
                info.StyleName = GetString(font, FC_STYLE);
                info.FileName = file;
                info.FaceIndex = index;
                info.FaceCount = resolved->Face->FaceCount();
                info.IsCollection = resolved->Face->IsCollection();
                info.Substituted = !found;
                // The weight in the font's own OS/2 table goes before the one fontconfig reports.
                info.Weight = resolved->Face->Tables().HasOS2
                                  ? resolved->Face->Tables().WeightClass
                                  : FcWeightToOpenType(GetInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR));
                info.Italic = GetInt(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
                // From 600 upward a face passes as bold: one of 400 asked for in bold is
                // emboldened, one of 600 or 700 is used as it is.
                info.BoldSimulated = (style & fsBold) && info.Weight < 600;
                info.ItalicSimulated = (style & fsItalic) && !info.Italic;
                info.IsTrueType = resolved->Face->IsTrueType();
                info.IsCff = resolved->Face->IsCff();
                info.IsCidKeyed = resolved->Face->IsCidKeyed();
                info.IsSymbol = resolved->Face->IsSymbol();
                info.GlyphCount = resolved->Face->GlyphCount();
                resolved->Width = GetInt(font, FC_WIDTH, 100);
            }
            FcFontSetDestroy(sorted);
        }
        if (!resolved->Face) {
            // When candidates were tried and failed, the reason for the first failure tells more
            // than the general message.
            if (!firstError.empty()) throw EFontError(family, firstError);
            throw EFontError(family, "Font \"" + family + "\": no installed font can stand in for it");
        }
        return *FResolved.emplace(key, std::move(resolved)).first->second;
    }

    // Guards all the fields below. FConfig itself is set once in the constructor.
    std::mutex FMutex;
    FcConfig* FConfig = nullptr;
    bool FFamiliesLoaded = false;
    std::vector<std::string> FFamilyNames;
    std::set<std::string> FFamilyKeys;
    std::map<std::string, bool> FInstalled;
    // The faces are held by pointer, and FResolved points to them, so an entry must not be removed
    // or replaced while the program runs.
    std::map<std::pair<std::string, int>, std::unique_ptr<TFontFace>> FFaces;
    std::map<std::string, std::unique_ptr<TFontCatalog::TResolved>> FResolved;
    std::map<std::u32string, TFontCatalog::TCoverage> FCoverage;
};

}  // namespace

bool TFontCatalog::IsFamilyInstalled(const std::string& family) { return TCatalog::Instance().IsInstalled(family); }

std::vector<std::string> TFontCatalog::InstalledFamilies() { return TCatalog::Instance().InstalledFamilies(); }

std::vector<TFontStyleEntry> TFontCatalog::FamilyStyles(const std::string& family) {
    return TCatalog::Instance().FamilyStyles(family);
}

// Returns a copy of the description; Resolve gives a reference to the cached one.
TFontFaceInfo TFontCatalog::FindFace(const std::string& family, TFontStyles style, int charSet) {
    return TCatalog::Instance().Resolve(family, style, charSet).Info;
}

TFontCatalog::TCoverage TFontCatalog::FamilyCovering(std::u32string_view characters, TFontStyles style) {
    return TCatalog::Instance().Covering(characters, style);
}

const TFontCatalog::TResolved& TFontCatalog::Resolve(const std::string& family, TFontStyles style, int charSet) {
    return TCatalog::Instance().Resolve(family, style, charSet);
}

}  // namespace platform
