/*
 * Keeps per-user preferences in an INI file. Each employee gets a section named from the hex of
 * their number's UTF-8 bytes, and every value lives under that section. The remembered report
 * choice, export folder, columns left out per table and column widths per grid all go through
 * value() and setValue(), and setValue syncs the file after each write.
 */
#include "core/session/UserMemory.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kestrova {

namespace {

// Keys hold only ASCII, whatever a table or grid is called.
QString hexName(const QString &name)
{
    // For example, "ab" gives "6162": keys stay ASCII, and different names give different keys.
    return QString::fromLatin1(name.toUtf8().toHex());
}

} // namespace

UserMemory::UserMemory(const QString &filePath, const QString &employeeNo)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)),
      m_section(QStringLiteral("user-") + hexName(employeeNo.isEmpty() ? QStringLiteral("-") : employeeNo))
{
}

UserMemory::~UserMemory() = default;

QString UserMemory::defaultFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The writable config location can be empty; the home folder is used instead.
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder + QStringLiteral("/kestrova/remembered.ini");
}

QString UserMemory::key(const QString &name) const
{
    return m_section + QLatin1Char('/') + name;
}

QVariant UserMemory::value(const QString &name) const
{
    return m_settings->value(key(name));
}

void UserMemory::setValue(const QString &name, const QVariant &value)
{
    m_settings->setValue(key(name), value);
    m_settings->sync();
}

QString UserMemory::reportYear() const
{
    return value(QStringLiteral("reportYear")).toString();
}

QString UserMemory::reportMonth() const
{
    return value(QStringLiteral("reportMonth")).toString();
}

QString UserMemory::reportDepartment() const
{
    return value(QStringLiteral("reportDepartment")).toString();
}

void UserMemory::rememberReport(const QString &year, const QString &month, const QString &deptCode)
{
    // The first two values are written without a sync; the final setValue syncs all three at once.
    m_settings->setValue(key(QStringLiteral("reportYear")), year);
    m_settings->setValue(key(QStringLiteral("reportMonth")), month);
    setValue(QStringLiteral("reportDepartment"), deptCode);
}

QString UserMemory::exportFolder() const
{
    return value(QStringLiteral("exportFolder")).toString();
}

void UserMemory::rememberExportFolder(const QString &folder)
{
    setValue(QStringLiteral("exportFolder"), folder);
}

QStringList UserMemory::columnsLeftOut(const QString &tableName) const
{
    return value(QStringLiteral("columnsLeftOut-") + hexName(tableName)).toStringList();
}

void UserMemory::rememberColumnsLeftOut(const QString &tableName, const QStringList &captions)
{
    setValue(QStringLiteral("columnsLeftOut-") + hexName(tableName), captions);
}

QMap<int, int> UserMemory::columnWidths(const QString &grid) const
{
    QMap<int, int> widths;
    // Stored as a map from column-number text to width. Entries whose key or width does not parse,
    // whose column is negative or whose width is not positive are dropped: {"2":1500, "x":900,
    // "3":0} gives {2:1500}.
    const QVariantMap stored = value(QStringLiteral("columnWidths-") + hexName(grid)).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        bool columnOk = false;
        bool widthOk = false;
        const int column = it.key().toInt(&columnOk);
        const int twips = it.value().toInt(&widthOk);
        if (columnOk && widthOk && column >= 0 && twips > 0)
            widths.insert(column, twips);
    }
    return widths;
}

void UserMemory::rememberColumnWidth(const QString &grid, int column, int twips)
{
    const QString name = QStringLiteral("columnWidths-") + hexName(grid);
    // The whole map is read, changed and written back, so other columns keep their widths and an
    // existing entry for the same column is replaced.
    QVariantMap stored = value(name).toMap();
    stored.insert(QString::number(column), twips);
    setValue(name, stored);
}

} // namespace kestrova
