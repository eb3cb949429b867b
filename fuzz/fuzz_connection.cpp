// The road from the four database settings to the driver: the OLE DB string
// the settings make, read back by our parser, translated for FreeTDS and
// read back the way FreeTDS reads it.  A value must come back exactly as it
// was written, and nothing in a value may become a keyword of its own.
// Input: Svr, UID, PWD and DBname separated by NUL bytes.

#include "OdbcStringReader.h"

#include "core/database/Connection.h"
#include "core/database/ConnectionString.h"

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrova;

namespace {

[[noreturn]] void broken(const char *what, const QString &text)
{
    std::fprintf(stderr, "BROKEN: %s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

void expect(const QString &got, const QString &wanted, const char *what, const QString &text)
{
    if (got != wanted)
        broken(what, text + QStringLiteral("\n got: [") + got + QStringLiteral("]\n wanted: [") + wanted
                   + QLatin1Char(']'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QByteArray> fields =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    DbSettings s;
    s.Svr = QString::fromUtf8(fields.value(0));
    s.UID = QString::fromUtf8(fields.value(1));
    s.PWD = QString::fromUtf8(fields.value(2));
    s.DBname = QString::fromUtf8(fields.value(3));

    const QString oleDb = Connector::connectionStringFromSettings(s);
    const QList<ConnectionStringPart> parts = parseOleDbConnectionString(oleDb);
    expect(connectionStringValue(parts, {QStringLiteral("Data Source")}), s.Svr, "Data Source", oleDb);
    expect(connectionStringValue(parts, {QStringLiteral("User ID")}), s.UID, "User ID", oleDb);
    expect(connectionStringValue(parts, {QStringLiteral("Password")}), s.PWD, "Password", oleDb);
    expect(connectionStringValue(parts, {QStringLiteral("Initial Catalog")}), s.DBname, "Initial Catalog", oleDb);
    expect(connectionStringValue(parts, {QStringLiteral("Provider")}), QStringLiteral("SQLOLEDB.1"), "Provider", oleDb);
    if (parts.size() != 6)
        broken("a value added or swallowed a keyword", oleDb);

    QString odbc;
    try {
        odbc = odbcConnectionStringFromOleDb(oleDb, QStringLiteral("{FreeTDS}"));
    } catch (const DbError &) {
        return 0; // no server named, a bad port, or a value FreeTDS cannot be given
    }
    expect(odbcreader::value(odbc, QStringLiteral("UID")), s.UID, "UID", odbc);
    expect(odbcreader::value(odbc, QStringLiteral("PWD")), s.PWD, "PWD", odbc);
    if (!s.DBname.isEmpty())
        expect(odbcreader::value(odbc, QStringLiteral("DATABASE")), s.DBname, "DATABASE", odbc);
    static const QSet<QString> known{QStringLiteral("DRIVER"),   QStringLiteral("SERVER"),
                                     QStringLiteral("Port"),     QStringLiteral("DATABASE"),
                                     QStringLiteral("UID"),      QStringLiteral("PWD"),
                                     QStringLiteral("TDS_Version"), QStringLiteral("ClientCharset")};
    QSet<QString> seen;
    for (const auto &part : odbcreader::parse(odbc)) {
        if (!known.contains(part.first) || seen.contains(part.first))
            broken("a value became a keyword of the ODBC string", odbc);
        seen.insert(part.first);
    }
    return 0;
}
