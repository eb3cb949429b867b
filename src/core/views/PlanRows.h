#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kestrova {

class Database;

// What the execution statement knows of one row of the plan: its
// data-source kind (数据来源, empty for NULL) and whether it has a formula.
// Formula rows keep their kind here while the report's 备注 shows the formula.
struct PlanRow {
    QString kind;
    bool formulaIsNull = true;
};

// The plan's budget details that the execution statement fills (those whose
// account is in the plan's account system), by 序.
QString planRowsSql(const QString &plan);

// Reads them.  Throws DbError.
QHash<int, PlanRow> readPlanRows(Database &db, const QString &plan);
// The rows of several plans with one statement, in the order of `plans`.
QVector<QHash<int, PlanRow>> readPlanRowsTogether(Database &db, const QStringList &plans);

} // namespace kestrova
