#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// Who is working and in which capacity: exactly one per run, filled by the
// login or the start-up hand-off and passed to whoever needs it.
struct UserContext {
    QString EmployeeNo;
    QString EmployeeName;
    QString DeptCode;
    QString DeptName;
    QString PostCode;
    QString PostName;
    QString DeptCategoryCode;
    QString DeptCategoryName;
    QString PostCategoryNo;
    QString PostCategoryName;
    bool HasSpecialAudit = false;

    static constexpr int FieldCount = 10;

    // The ten text values in hand-off order.
    QStringList fields() const
    {
        return {EmployeeNo, EmployeeName, DeptCode, DeptName, PostCode,
                PostName, DeptCategoryCode, DeptCategoryName, PostCategoryNo, PostCategoryName};
    }
    // Takes the first ten values in hand-off order; missing values become empty.
    void setFields(const QStringList &values)
    {
        QString *slots[FieldCount] = {&EmployeeNo, &EmployeeName, &DeptCode, &DeptName, &PostCode,
                                      &PostName, &DeptCategoryCode, &DeptCategoryName, &PostCategoryNo,
                                      &PostCategoryName};
        for (int i = 0; i < FieldCount; ++i)
            *slots[i] = i < values.size() ? values.at(i) : QString();
    }
    void clearFields() { setFields({}); }
};

} // namespace kestrova
