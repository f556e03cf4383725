/*
 * Builds an sRGB profile in memory with LittleCMS, overwrites its creation date, and keeps the
 * bytes for the life of the process. The static in SRGBProfile makes concurrent first calls share
 * one build; if the build throws, the next call tries again.
 */
#include "platform/ColorProfile.h"

#include <lcms2.h>

#include "platform/Exception.h"

namespace platform {

namespace {

std::string MakeSRGBProfile() {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    if (!profile) throw Exception("LittleCMS: cannot create the sRGB profile");
    cmsSetProfileVersion(profile, 2.1);
    cmsUInt32Number size = 0;
    std::string bytes;
    // The first save, with no buffer, only reports the size. Requiring more than 128 bytes, the
    // length of an ICC header, keeps the date bytes written below in range.
    bool ok = cmsSaveProfileToMem(profile, nullptr, &size) && size > 128;
    if (ok) {
        bytes.resize(size);
        ok = cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    cmsCloseProfile(profile);
    if (!ok) throw Exception("LittleCMS: cannot save the sRGB profile");
    // Header bytes 24-35: creation date and time (big-endian 16-bit fields).
    static const unsigned char kDate[12] = {0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};  // 2024-01-01 00:00:00
    for (int i = 0; i < 12; ++i) bytes[static_cast<std::size_t>(24 + i)] = static_cast<char>(kDate[i]);
    return bytes;
}

}  // namespace

const std::string& SRGBProfile() {
    static const std::string profile = MakeSRGBProfile();
    return profile;
}

}  // namespace platform
