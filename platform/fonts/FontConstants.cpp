/*
 * Translates between font character sets and code pages with two fixed switches that share no
 * state.
 */
#include "platform/fonts/FontConstants.h"

namespace platform {

// Character sets without a case, kCharSetAnsi and kCharSetMac among them, take 1252.
int CodePageOfCharSet(int charSet, int defaultCodePage) {
    switch (charSet) {
        case kCharSetDefault: return defaultCodePage;
        case kCharSetSymbol: return 0;
        case kCharSetShiftJis: return 932;
        case kCharSetHangul: return 949;
        case kCharSetJohab: return 1361;
        case kCharSetGb2312: return 936;
        case kCharSetBig5: return 950;
        case kCharSetGreek: return 1253;
        case kCharSetTurkish: return 1254;
        case kCharSetVietnamese: return 1258;
        case kCharSetHebrew: return 1255;
        case kCharSetArabic: return 1256;
        case kCharSetBaltic: return 1257;
        case kCharSetRussian: return 1251;
        case kCharSetThai: return 874;
        case kCharSetEastEurope: return 1250;
        case kCharSetOem: return 437;
        default: return 1252;
    }
}

// Not a full inverse of CodePageOfCharSet: 1361 and 437 have no case here, so kCharSetJohab and
// kCharSetOem come back as kCharSetAnsi. The default and symbol sets are never answered, as they
// stand for no one code page.
int CharSetOfCodePage(int codePage) {
    switch (codePage) {
        case 1250: return kCharSetEastEurope;
        case 1251: return kCharSetRussian;
        case 1253: return kCharSetGreek;
        case 1254: return kCharSetTurkish;
        case 1255: return kCharSetHebrew;
        case 1256: return kCharSetArabic;
        case 1257: return kCharSetBaltic;
        case 1258: return kCharSetVietnamese;
        case 874: return kCharSetThai;
        case 932: return kCharSetShiftJis;
        case 936: return kCharSetGb2312;
        case 949: return kCharSetHangul;
        case 950: return kCharSetBig5;
        default: return kCharSetAnsi;
    }
}

}  // namespace platform
