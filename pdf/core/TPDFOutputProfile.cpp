/*
 * Writes the ICC profile as a raw stream, leaving room for the length in the dictionary and
 * filling it in once the bytes are out.
 */
#include "pdf/core/TPDFOutputProfile.h"

#include "pdf/core/TPDFUtilsWrite.h"
#include "platform/ColorProfile.h"
#include "platform/Stream.h"

namespace pdf {

void TPDFOutputProfile::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    const std::string& profile = platform::SRGBProfile();
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<<");
    // Three colour components, as the profile is RGB.
    WriteLine("/N 3");
    WriteMem("/Length ");
    std::int64_t placeholder = TPDFUtils::WriteLengthPlaceholder(*FOutputStream);
    WriteLine(">>");
    WriteLine("stream");
    FOutputStream->Write(profile);
    WriteLine("");
    WriteLine("endstream");
    WriteLine("endobj");
    // Counts the profile bytes alone, without the line break written before endstream.
    TPDFUtils::PatchLength(*FOutputStream, placeholder, static_cast<std::int64_t>(profile.size()));
}

}  // namespace pdf
