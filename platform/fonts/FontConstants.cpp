#include "platform/fonts/FontConstants.h"

namespace platform {

int CodePageOfCharSet(int charSet, int defaultCodePage) {
    switch (charSet) {
        case CharSetDefault: return defaultCodePage;
        case CharSetSymbol: return 0;
        case CharSetShiftJis: return 932;
        case CharSetHangul: return 949;
        case CharSetJohab: return 1361;
        case CharSetGb2312: return 936;
        case CharSetBig5: return 950;
        case CharSetGreek: return 1253;
        case CharSetTurkish: return 1254;
        case CharSetVietnamese: return 1258;
        case CharSetHebrew: return 1255;
        case CharSetArabic: return 1256;
        case CharSetBaltic: return 1257;
        case CharSetRussian: return 1251;
        case CharSetThai: return 874;
        case CharSetEastEurope: return 1250;
        case CharSetOem: return 437;
        default: return 1252;
    }
}

int CharSetOfCodePage(int codePage) {
    switch (codePage) {
        case 1250: return CharSetEastEurope;
        case 1251: return CharSetRussian;
        case 1253: return CharSetGreek;
        case 1254: return CharSetTurkish;
        case 1255: return CharSetHebrew;
        case 1256: return CharSetArabic;
        case 1257: return CharSetBaltic;
        case 1258: return CharSetVietnamese;
        case 874: return CharSetThai;
        case 932: return CharSetShiftJis;
        case 936: return CharSetGb2312;
        case 949: return CharSetHangul;
        case 950: return CharSetBig5;
        default: return CharSetAnsi;
    }
}

}  // namespace platform
