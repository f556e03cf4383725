/*
 * Picks the text that stands for a field type's check mark; field types without a mark give an
 * empty string.
 */
#include "pdf/graphics/TPDFUtilsForms.h"

namespace pdf::TPDFUtils {

std::string CheckCharacter(TPDFFormFieldType fieldType) {
    switch (fieldType) {
        case fftCheck:
        case fftCheckInBox: return "4";
        case fftX:
        case fftXInBox: return "6";
        default: return "";
    }
}

}  // namespace pdf::TPDFUtils
