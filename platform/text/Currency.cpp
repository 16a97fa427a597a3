/*
 * Converts Currency values to and from doubles, text and variants, and formats them. Every result
 * is built by fromRaw on a count of 1/10,000 yuan. Parsing accumulates digits in integers, and
 * formatting rounds with integer division, so neither touches a double. fromString and fromVariant
 * turn invalid or null input into zero.
 */
#include "platform/text/Currency.h"

#include <algorithm>
#include <cmath>

namespace text {

Currency Currency::fromDouble(double v)
{
    const double x = v * double(Scale);
    // Half away from zero, as llround, without its library call: a list's
    // opening rounds every summed value of up to a million rows. Below 2^53
    // the whole part is exact as a double and so is what is left of x.
    if (std::fabs(x) < 9.0e15) {
        const int64_t whole = int64_t(x);   // toward zero
        const double part = x - double(whole);
        // Example: x = 12345.6 gives whole 12345, part 0.6, result 12346; x = -2.5 gives whole -2,
        // part -0.5, result -3.
        return fromRaw(whole + (part >= 0.5 ? 1 : part <= -0.5 ? -1 : 0));
    }
    // NaN and infinity fail the range test above and end here as zero.
    if (!std::isfinite(v))
        return {};
    return fromRaw(int64_t(std::llround(x)));
}

bool Currency::parse(const QString &text, Currency *out)
{
    QString s = text.trimmed();
    bool negative = false;
    // Parentheses mean negative; a minus inside flips it back, so "(-1)" is 1.
    if (s.startsWith(u'(') && s.endsWith(u')')) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    if (s.startsWith(u'-')) {
        negative = !negative;
        s = s.mid(1);
    } else if (s.startsWith(u'+')) {
        s = s.mid(1);
    }
    // Commas are dropped wherever they stand: "1,2,3" reads as 123.
    s.remove(u',');
    if (s.isEmpty())
        return false;
    int64_t whole = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool seenDot = false;
    bool roundUp = false;
    bool anyDigit = false;
    for (QChar ch : s) {
        if (ch == u'.') {
            if (seenDot)
                return false;
            seenDot = true;
            continue;
        }
        // isDigit also accepts non-ASCII decimal digits; the upper bound keeps only '0' to '9'.
        if (!ch.isDigit() || ch.unicode() > '9')
            return false;
        anyDigit = true;
        int d = ch.unicode() - '0';
        if (!seenDot) {
            // Refuses a digit once whole * 10 + 9, scaled by Scale, could pass INT64_MAX.
            if (whole > (INT64_MAX / Scale - 9) / 10)
                return false;
            whole = whole * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (!anyDigit)
        return false;
    // Pads to four decimals: "1.5" has frac 5, becomes 5000, raw 15000.
    for (int i = std::min(fracDigits, 4); i < 4; ++i)
        frac *= 10;
    // Rounding is done on the magnitude and the sign applied after, so negatives round away from
    // zero too.
    int64_t raw = whole * Scale + frac + (roundUp ? 1 : 0);
    if (out)
        *out = fromRaw(negative ? -raw : raw);
    return true;
}

Currency Currency::fromString(const QString &text)
{
    Currency c;
    if (!parse(text, &c))
        return {};
    return c;
}

Currency Currency::fromVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromYuan(v.toLongLong());
    case QMetaType::QString:
        return fromString(v.toString());
    default:
        return fromDouble(v.toDouble());
    }
}

QString Currency::toString(int decimals, bool grouping) const
{
    decimals = std::clamp(decimals, 0, 4);
    int64_t div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    // Round half away from zero to the shown decimals.
    int64_t a = m_raw < 0 ? -m_raw : m_raw;
    // Example: raw 12345 at two decimals: div 100, scaled (12345 + 50) / 100 = 123, unit 100,
    // whole 1, frac 23, text "1.23".
    int64_t scaled = (a + div / 2) / div;
    int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    int64_t whole = scaled / unit;
    int64_t frac = scaled % unit;
    QString w = QString::number(whole);
    if (grouping) {
        // Inserts from the right: "1234567" gets commas at 4 then 1, "1,234,567".
        for (int i = int(w.size()) - 3; i > 0; i -= 3)
            w.insert(i, u',');
    }
    // The sign is shown only when the rounded value is nonzero, so raw -10 at two decimals is
    // "0.00", not "-0.00".
    QString r = (m_raw < 0 && scaled != 0) ? QStringLiteral("-") + w : w;
    if (decimals > 0)
        r += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    return r;
}

QString Currency::toPlainString() const
{
    // Example: "3.0000" loses its zeros and then the dot, giving "3"; "12.5000" gives "12.5".
    QString s = toString(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

} // namespace text
