#pragma once

#include <QString>

namespace kestrova {

// The 数据来源 of a report account: which documents its amounts come from and
// how they are summed.  An account with another (or no) kind has no amounts
// of its own.
inline const QString kIncomeKind = QStringLiteral("收入预算");
inline const QString kExpenseKind = QStringLiteral("支出预算");
inline const QString kOnBehalfKind = QStringLiteral("代收代付");

} // namespace kestrova
