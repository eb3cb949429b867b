#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kestrova {

// One keyword and its value, as written (keyword without surrounding blanks,
// value without its quotes).
using ConnectionStringPart = QPair<QString, QString>;

// Splits an OLE DB style string: `key=value` pairs separated by ";", a value
// optionally enclosed in single or double quotes (the quote doubled inside).
QList<ConnectionStringPart> parseOleDbConnectionString(const QString &text);

// The value of the first keyword among `keys` (case-insensitive); `found` tells
// whether any was present at all.
QString connectionStringValue(const QList<ConnectionStringPart> &parts, const QStringList &keys,
                              bool *found = nullptr);

// An OLE DB value as written after "key=": unchanged when that is unambiguous,
// otherwise (a ";", "=", quote or brace in it, blanks at either end) in double
// quotes, or single quotes when it holds a double quote.
QString quoteOleDbValue(const QString &value);
// The same, but always enclosed in single quotes, with a quote inside doubled.
QString singleQuotedOleDbValue(const QString &value);

// An ODBC value as written after "KEY=": unchanged when plain, otherwise in
// braces with "}" doubled.  The caller always ends a braced value with ";"
// (FreeTDS ends a braced value at the first "};").
QString quoteOdbcValue(const QString &value);

// The SQL Server address of an OLE DB "Data Source": host, host\INSTANCE or host,port.
struct SqlServerAddress {
    QString host;     // with "\INSTANCE" when an instance is named
    QString port;     // empty: the driver's default
};
// Throws DbError when the text names no server or a port that is not a number.
SqlServerAddress parseSqlServerAddress(const QString &dataSource);

// The string with the value of every Password= / PWD= replaced by "********",
// quoted or braced values included, for showing to people and logs.
QString maskedConnectionString(const QString &connectionString);

// Whether unixODBC knows a driver of that name (odbcinst.ini).
bool odbcDriverRegistered(const QString &name);

// How the SQL Server driver is named in an ODBC string: {FreeTDS} when that
// driver is registered with unixODBC, else the path of FreeTDS's library.
QString freeTdsDriverSpec();

// Translates an OLE DB string of provider SQLOLEDB into a DSN-less ODBC string
// for FreeTDS.  Throws DbError naming what is missing or not understood.
// `instancePort`, when given, is the TCP port already found for a named
// instance: the string then names the host and that port, and FreeTDS does
// not ask SQL Server Browser again.
QString odbcConnectionStringFromOleDb(const QString &oleDb, const QString &driverSpec,
                                      const QString &instancePort = QString());

// The address an OLE DB string of provider SQLOLEDB names (Data Source and its synonyms).
SqlServerAddress sqlServerAddressOfOleDb(const QList<ConnectionStringPart> &parts);

} // namespace kestrova
