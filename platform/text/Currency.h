#pragma once
// Exact money: an integer count of 1/10,000 yuan, the scale of the stored
// currency columns. No floating-point arithmetic is ever done on it.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

namespace text {

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromYuan(int64_t yuan) { return fromRaw(yuan * Scale); }
    static constexpr Currency fromCents(int64_t cents) { return fromRaw(cents * 100); }
    // A value read from storage or from a floating value: rounded to four
    // decimals (half away from zero), the only place a double turns into money.
    static Currency fromDouble(double v);
    // "12,345.67", "-3", "(1.5)", "1.23456" (rounded to four decimals).
    // Returns false for text that is not a number.
    static bool parse(const QString &text, Currency *out);
    static Currency fromString(const QString &text);   // invalid text gives 0
    static Currency fromVariant(const QVariant &v);    // NULL gives 0

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Whole yuan, truncated toward zero: the rules' "each conversion truncates".
    constexpr int64_t truncYuan() const { return m_raw / Scale; }
    // Whole yuan, a half going to the even neighbour: an amount stored or
    // shown as a whole number of yuan.
    constexpr int64_t roundedYuan() const
    {
        const int64_t whole = m_raw / Scale;                 // toward zero
        const int64_t rest = m_raw % Scale;                  // same sign as m_raw
        const int64_t absRest = rest < 0 ? -rest : rest;
        const int64_t away = m_raw < 0 ? whole - 1 : whole + 1;
        if (absRest * 2 > Scale)
            return away;
        if (absRest * 2 < Scale)
            return whole;
        return whole % 2 == 0 ? whole : away;
    }
    constexpr bool isZero() const { return m_raw == 0; }

    // Fixed decimals, "." separator, optional thousands grouping with ",".
    QString toString(int decimals = 2, bool grouping = false) const;
    // Shortest text: "12.5", "3", "0.0001".
    QString toPlainString() const;

    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator*(int64_t k) const { return fromRaw(m_raw * k); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr auto operator<=>(const Currency &) const = default;
    constexpr bool operator==(const Currency &) const = default;

private:
    int64_t m_raw = 0;
};

} // namespace text
