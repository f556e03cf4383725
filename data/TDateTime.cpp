/*
 * Converts between text and date values. Both parsers move a TReader through the text in a fixed
 * order of fields, insist that nothing is left over, and then have Validate check the ranges. Any
 * mismatch raises an exception quoting the whole text, so no half-filled date is returned.
 */
#include "data/TDateTime.h"

#include <cstdio>

#include "platform/Exception.h"

namespace data {

namespace {

class TReader {
public:
    explicit TReader(std::string_view text) : FText(text) {}
    bool AtEnd() const { return FPos >= FText.size(); }
    // Reads exactly count digits, with no shorter form: "1/03/2023" fails at the slash, because
    // the day needs two.
    int Digits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (AtEnd() || FText[FPos] < '0' || FText[FPos] > '9') Fail();
            value = value * 10 + (FText[FPos++] - '0');
        }
        return value;
    }
    // Moves on only when the character matches, so a caller can try another one at the same place.
    bool Accept(char c) {
        if (!AtEnd() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Accept(c)) Fail();
    }
    [[noreturn]] void Fail() const {
        throw platform::Exception("\"" + std::string(FText) + "\" is not a valid date and time");
    }

private:
    // A view, not a copy: the text must outlive the reader.
    std::string_view FText;
    std::size_t FPos = 0;
};

void Validate(const TDateTime& d, const TReader& r) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (d.Year % 4 == 0 && d.Year % 100 != 0) || d.Year % 400 == 0;
    // The month is checked before it indexes kDays. February is listed with 29 days, and the leap
    // test then refuses 29/02/2023 but lets 29/02/2024 pass.
    if (d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > kDays[d.Month - 1] ||
        (d.Month == 2 && d.Day == 29 && !leap) || d.Hour > 23 || d.Minute > 59 || d.Second > 59)
        r.Fail();
}

}  // namespace

TDateTime TDateTime::ParseISO(std::string_view text) {
    TReader r(text);
    TDateTime d;
    d.Year = r.Digits(4);
    r.Expect('-');
    d.Month = r.Digits(2);
    r.Expect('-');
    d.Day = r.Digits(2);
    // A date alone is accepted and means midnight.
    if (!r.AtEnd()) {
        if (!r.Accept(' ')) r.Expect('T');
        d.Hour = r.Digits(2);
        r.Expect(':');
        d.Minute = r.Digits(2);
        if (r.Accept(':')) {
            d.Second = r.Digits(2);
            if (r.Accept('.')) {
                // Fractions of any length; milliseconds kept.
                int digits = 0, ms = 0;
                while (!r.AtEnd()) {
                    int digit = r.Digits(1);
                    // Further digits are dropped, not rounded: ".1234567" gives 123.
                    if (digits < 3) ms = ms * 10 + digit;
                    ++digits;
                }
                // Pads short fractions, so ".5" gives 500 and not 5.
                for (; digits < 3; ++digits) ms *= 10;
                d.Millisecond = ms;
            }
        }
    }
    // Trailing text, such as a time zone, is refused.
    if (!r.AtEnd()) r.Fail();
    Validate(d, r);
    return d;
}

// Every part down to the seconds is required, and Millisecond stays 0.
TDateTime TDateTime::ParseDayFirst(std::string_view text) {
    TReader r(text);
    TDateTime d;
    d.Day = r.Digits(2);
    r.Expect('/');
    d.Month = r.Digits(2);
    r.Expect('/');
    d.Year = r.Digits(4);
    r.Expect(' ');
    d.Hour = r.Digits(2);
    r.Expect(':');
    d.Minute = r.Digits(2);
    r.Expect(':');
    d.Second = r.Digits(2);
    if (!r.AtEnd()) r.Fail();
    Validate(d, r);
    return d;
}

std::string TDateTime::ISO() const {
    char buffer[32];
    // The zero padding gives four-digit years a fixed 23 characters, so such texts sort in time
    // order.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Year, Month, Day, Hour, Minute,
                  Second, Millisecond);
    return buffer;
}

}  // namespace data
