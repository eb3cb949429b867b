#include "core/database/Collation.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kestrova {

namespace {

char16_t folded(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + (u'a' - u'A'));
    if (c >= u'\xFF21' && c <= u'\xFF3A') // Ａ..Ｚ to ａ..ｚ
        return char16_t(c + (u'\xFF41' - u'\xFF21'));
    return c;
}

qsizetype withoutTrailingBlanks(const char16_t *s, qsizetype n)
{
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n;
}

int compareUnits(const char16_t *a, qsizetype na, const char16_t *b, qsizetype nb)
{
    na = withoutTrailingBlanks(a, na);
    nb = withoutTrailingBlanks(b, nb);
    const qsizetype n = na < nb ? na : nb;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = folded(a[i]);
        const char16_t y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int sqliteCompare(void *, int na, const void *a, int nb, const void *b)
{
    // SQLite hands UTF-16 in the machine's byte order (SQLITE_UTF16) with
    // lengths in bytes.
    return compareUnits(static_cast<const char16_t *>(a), na / 2, static_cast<const char16_t *>(b), nb / 2);
}

// Amounts of the company's schema have four decimals at most; below this
// size their ten-thousandths still fit a 64-bit integer with room to add.
constexpr double kLargestExactAmount = 1e13;

struct ExactSum {
    bool any = false;        // a value that was not NULL
    bool approximate = false; // a value that was not an integer
    bool intOverflow = false;
    bool inexact = false;     // a value with more than four decimals or too large
    std::int64_t integers = 0;
    std::int64_t units = 0;   // ten-thousandths
    double doubles = 0;
};

} // namespace

bool exactTenThousandths(double v, std::int64_t &out)
{
    if (!std::isfinite(v) || std::fabs(v) >= kLargestExactAmount)
        return false;
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    if (ec != std::errc())
        return false;
    const char *p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::int64_t units = 0;
    int decimals = -1; // digits after the point, -1 before it
    for (; p < end; ++p) {
        if (*p == '.') {
            decimals = 0;
            continue;
        }
        if (decimals >= 0 && ++decimals > 4)
            return false;
        units = units * 10 + (*p - '0');
    }
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        units *= 10;
    out = negative ? -units : units;
    return true;
}

namespace {

void sumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *s = static_cast<ExactSum *>(sqlite3_aggregate_context(context, sizeof(ExactSum)));
    if (!s)
        return;
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    s->any = true; // SQLite hands the state zeroed: every field starts at its default
    if (type == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_value_int64(argv[0]);
        if (__builtin_add_overflow(s->integers, v, &s->integers))
            s->intOverflow = true;
        s->doubles += double(v);
        if (s->inexact || std::fabs(double(v)) >= kLargestExactAmount
            || __builtin_add_overflow(s->units, v * 10000, &s->units))
            s->inexact = true;
        return;
    }
    s->approximate = true;
    const double v = sqlite3_value_double(argv[0]);
    s->doubles += v;
    std::int64_t units = 0;
    if (s->inexact || !exactTenThousandths(v, units) || __builtin_add_overflow(s->units, units, &s->units))
        s->inexact = true;
}

void sumFinal(sqlite3_context *context)
{
    auto *s = static_cast<ExactSum *>(sqlite3_aggregate_context(context, 0));
    if (!s || !s->any) {
        sqlite3_result_null(context);
        return;
    }
    if (!s->approximate) {
        if (s->intOverflow)
            sqlite3_result_error(context, "integer overflow", -1);
        else
            sqlite3_result_int64(context, s->integers);
        return;
    }
    if (s->inexact)
        sqlite3_result_double(context, s->doubles);
    else
        sqlite3_result_double(context, double(s->units) / 10000.0);
}

} // namespace

int compareCodes(QStringView a, QStringView b)
{
    return compareUnits(reinterpret_cast<const char16_t *>(a.utf16()), a.size(),
                        reinterpret_cast<const char16_t *>(b.utf16()), b.size());
}

int registerCompanyRules(sqlite3 *db)
{
    const int rc = sqlite3_create_collation_v2(db, "Chinese_PRC_CI_AS", SQLITE_UTF16, nullptr, sqliteCompare, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // The Bloom filters of SQLite's joins (3.40, Debian 12's) tell texts apart
    // by their length: a code with trailing blanks never met its unpadded
    // equal through an automatic index ("6001  " = "6001" found no row),
    // while a code in another case did.  The filters only skip work; without
    // them every join answers by the collation.  (The masks are the
    // optimisations SQLITE_BloomFilter and SQLITE_BloomPulldown of SQLite's
    // sources; the call names the ones that are off.)
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, 0x00080000 | 0x00100000);
    // An application's function of a built-in's name and arity replaces it.
    return sqlite3_create_function_v2(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, sumStep,
                                      sumFinal, nullptr);
}

} // namespace kestrova
