#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kestrova {

class Database;

// A stored value the run cannot use, worded for the user: the record, the
// field and what it holds.  The run stops at it, as at any other bad data,
// rather than putting a figure on the wrong row or printing "inf".
struct BadStoredData {
    QString description;
};

// The whole number a numbering field (序) holds: an integer, a whole
// floating value, or a text of digits with an optional sign.  Null for
// anything else (a text such as "七", a fraction, a number out of range).
std::optional<int> storedWholeNumber(const QVariant &value);

// Amounts are added up as doubles.  Up to this magnitude a double still holds
// a sum of a few amounts to well under a cent (2^46 is where neighbouring
// cents first fall together); no figure of a property company comes near it,
// so anything beyond is bad data, not a large business.  Ten trillion yuan.
inline constexpr double kLargestAmount = 1e13;

// Whether an amount (or a sum of amounts) can be shown to the cent: finite
// and below kLargestAmount in magnitude.
bool amountKeepsCents(double value);

// The words for an amount beyond kLargestAmount, after its name: "超出…".
QString amountBeyondCentsText();

// Whether two account codes name the same account, as the database compares
// them when it joins the budget details to the account system: trailing
// blanks and the case of letters do not count.
bool sameAccountCode(const QString &a, const QString &b);

// The documents of a department whose stored dates or amounts the report and
// the detail listing would read differently, or not to the cent: on a
// database that keeps values as given (the embedded one), a date that is not
// a "yyyy-mm-dd…" text, an amount that is a text other than a plain number,
// or an amount at or beyond kLargestAmount (a sum of doubles that holds one
// loses the cents of every other line).  The report sums dates by ranges and
// the listing by their yyyymm text, so only the documented form is read the
// same way by both.  One row per finding (单据, 编号, 字段, 值), at most a few.
QString storedFormsSql(const QString &dept);

// Runs storedFormsSql when the database keeps values as given and throws
// BadStoredData naming the documents found; does nothing on SQL Server, whose
// typed columns hold no such forms.  Throws DbError.
void checkStoredForms(Database &db, const QString &dept);

} // namespace kestrova
