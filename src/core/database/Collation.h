#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

struct sqlite3;

namespace kestrova {

// The company database is Chinese_PRC_CI_AS: every =, IN, join and GROUP BY
// on text ignores trailing blanks and letter case.  The program compares the
// codes and kinds it fetches by the same rule, and the embedded database and
// the TDS test server compare by it under the collation of that name, so
// that a code stored as "6001  " or "zc-01" finds its rows on every road.
//
// The rule kept here is the part of SQL Server's that the data can show:
// trailing U+0020 removed (SQL Server pads the shorter operand with blanks),
// then ASCII and full-width Latin letters compared without case.  Width and
// accents still count, as in the collation (it is neither WI nor AI).
inline const QString kCompanyCollation = QStringLiteral("Chinese_PRC_CI_AS");

// <0, 0, >0 as a compares to b under the company collation.  Equal texts
// compare 0; the order otherwise is by UTF-16 unit after folding, not the
// pinyin order of SQL Server, so listings add a unique last key.
int compareCodes(QStringView a, QStringView b);

// Whether a and b are the same code (or kind) under the company collation.
inline bool sameCode(QStringView a, QStringView b)
{
    return compareCodes(a, b) == 0;
}

// The ten-thousandths of an amount of at most four decimals and below 10^13
// in size: those of the shortest decimal that reads back as v.  False for a
// value with more decimals, too large, or not finite.  Scaling the double
// instead loses the last digit of an amount of a trillion with four decimals
// (16 digits in all).  A double tells every ten-thousandth apart up to some
// 500 billion and every cent up to 10^13; beyond, the shortest decimal is the
// nearest one the double can tell.
bool exactTenThousandths(double v, std::int64_t &out);

// Registers on a SQLite connection (the embedded database's and the TDS test
// server's) what the company's SQL Server does with text and amounts:
// - the collation Chinese_PRC_CI_AS, so that columns declared with it
//   compare by the rule above;
// - SUM that adds amounts of up to four decimals exactly, as SQL Server adds
//   decimal(18,4) and money, instead of in binary floating point.  A sum of
//   whole numbers stays an integer; values with more decimals, or beyond
//   what can be held to the ten-thousandth, are added as doubles as SQLite
//   would.
// Returns SQLite's result code.
int registerCompanyRules(sqlite3 *db);

} // namespace kestrova
