#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace kestrova {

// What the program remembers for one user from one run to the next: the last
// report year, month and department, the export folder, the columns left out
// of an export and the column widths the user dragged.  It is a file of the
// program's own under the user's configuration folder, one section per
// employee; the database settings are never written.  Every change is on disk
// when the setter returns.
class UserMemory {
public:
    // `filePath`: the memory file; `employeeNo`: whose values are read and written.
    UserMemory(const QString &filePath, const QString &employeeNo);
    ~UserMemory();
    UserMemory(const UserMemory &) = delete;
    UserMemory &operator=(const UserMemory &) = delete;

    // <configuration folder>/kestrova/remembered.ini
    static QString defaultFilePath();

    QString reportYear() const;
    QString reportMonth() const;
    QString reportDepartment() const;
    void rememberReport(const QString &year, const QString &month, const QString &deptCode);

    QString exportFolder() const;
    void rememberExportFolder(const QString &folder);

    // Captions of the columns the user left unticked in an export of `tableName`.
    QStringList columnsLeftOut(const QString &tableName) const;
    void rememberColumnsLeftOut(const QString &tableName, const QStringList &captions);

    // Dragged widths (twips) of the grid named `grid`, by column.
    QMap<int, int> columnWidths(const QString &grid) const;
    void rememberColumnWidth(const QString &grid, int column, int twips);

private:
    QString key(const QString &name) const;
    QVariant value(const QString &name) const;
    void setValue(const QString &name, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
    QString m_section;
};

} // namespace kestrova
