#pragma once

#include "core/listing/DetailListing.h"
#include "core/report/ReportPeriod.h"
#include "core/report/StatisticsRun.h"

#include <QString>

#include <optional>

namespace kestrova {

class Database;
class Messenger;

// The one statement that finds an account of the plan as its report row
// would show it: every account of the account system whose code matches
// (compared by the database), numbered by its place in the report (序 order),
// with the kind of the budget detail the report writes into that row.
QString reportAccountSql(const QString &systemId, const QString &plan, const QString &accountCode);

struct ReportAccountLookup {
    RunResult run;                        // outcome and message as the report would give them
    std::optional<DetailAccount> account; // none when the report has no such row
};

// What a listing needs of an account (its name as column 3 shows it, its kind
// as column 8 shows it) without computing the report: the department and the
// plan are found as the report finds them (with the same messages), then the
// account with one statement.  The code is matched exactly, as a click on the
// report's row would give it.  Stored data the report would refuse here (two
// approved plans, a budget detail of that 序 with another account's code)
// ends it as a failed run with the report's message.  Throws DbError.
ReportAccountLookup lookUpReportAccount(Database &db, const QString &deptCode, const ReportPeriod &period,
                                        const QString &accountCode, Messenger &messenger);

} // namespace kestrova
