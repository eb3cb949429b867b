/*
 * Checks how connection settings become connection strings and open connections. Connector builds
 * an OLE DB string from DbSettings unless it is given a string, openDatabase chooses a backend
 * from the string's Provider, SQL Server strings are rewritten into ODBC strings for the FreeTDS
 * driver, and SQLite files open read-only. Connector takes a messenger and, in some tests, a
 * settings reader and a database opener, so the tests can record messages and count reads and
 * opens. Tests that read the settings file rely on initTestCase turning on QStandardPaths test
 * mode first, and each one writes or removes that file itself before reading it.
 */
#include "OdbcStringReader.h"
#include "SqliteFixture.h"

#include "core/database/Connection.h"
#include "core/database/ConnectionString.h"
#include "core/common/Messenger.h"
#include "core/database/SqlQuote.h"
#include "core/database/DbTimeouts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

class ConnectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void oleDbToOdbc_data();
    void oleDbToOdbc();
    void oleDbErrors_data();
    void oleDbErrors();
    void settingsStringKeepsTheUsualText();
    void settingsStringSurvivesAwkwardValues_data();
    void settingsStringSurvivesAwkwardValues();

    void embeddedDatabaseIsReadOnly();
    void unknownFormsAreRefused_data();
    void unknownFormsAreRefused();

    void unreachableServerGivesBothMessages();
    void missingSettingsGiveBothMessages();
    void suppliedStringIsUsedVerbatim();
    void eachConnectReplacesTheConnection();

    void quotedValueCannotAlterAStatement();

    void settingsWithMissingKeys();
    void firstRunNamesTheSettingsFile();
    void svrBackslashIsNoticed();
    void unusableSettingsAreNotTried_data();
    void unusableSettingsAreNotTried();

    void timeoutsFromTheString_data();
    void timeoutsFromTheString();
    void settingsTimeoutsGoIntoTheString();
    void passwordsAreMasked_data();
    void passwordsAreMasked();

private:
    QTemporaryDir m_dir;
    QString m_dbPath;
};

void ConnectionTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_dbPath = m_dir.filePath(QStringLiteral("company.sqlite"));
    // Two staff rows, one with an empty password; embeddedDatabaseIsReadOnly counts them again
    // after its refused writes.
    QVERIFY(writeSqliteFile(m_dbPath, {u"create table 员工档案(工号 text, 帐号密码 text, 姓名 text)"_qs,
                                       u"insert into 员工档案 values ('E01', 'pw', '张三'), ('E02', '', '李四')"_qs}));
}

void ConnectionTest::oleDbToOdbc_data()
{
    QTest::addColumn<QString>("oleDb");
    QTest::addColumn<QString>("odbc");
    // Every converted string ends with the same fixed TDS protocol version and UTF-8 client
    // charset.
    const QString tail = QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    // The quotes around catalog and source are removed, and Persist Security Info does not appear
    // in the ODBC form.
    QTest::newRow("as the settings build it")
        << u"Provider=SQLOLEDB.1;Password=secret;Persist Security Info=False;User ID=sa;Initial Catalog='财务库';Data Source='db01'"_qs
        << u"DRIVER={FreeTDS};SERVER=db01;DATABASE=财务库;UID=sa;PWD=secret;"_qs + tail;
    QTest::newRow("named instance")
        << u"Provider=SQLOLEDB.1;Password=p;User ID=u;Initial Catalog='d';Data Source='srv\\SQLEXPRESS'"_qs
        << u"DRIVER={FreeTDS};SERVER=srv\\SQLEXPRESS;DATABASE=d;UID=u;PWD=p;"_qs + tail;
    // A comma in Data Source splits host from port into SERVER and Port, and the blank after the
    // comma is dropped.
    QTest::newRow("host and port")
        << u"Provider=SQLOLEDB.1;Password=p;User ID=u;Initial Catalog='d';Data Source='10.0.0.5, 1444'"_qs
        << u"DRIVER={FreeTDS};SERVER=10.0.0.5;Port=1444;DATABASE=d;UID=u;PWD=p;"_qs + tail;
    // Unquoted values work too; the tcp: prefix is dropped and (local) becomes localhost.
    QTest::newRow("local server, tcp prefix")
        << u"Provider=SQLOLEDB;Data Source=tcp:(local),1433;Initial Catalog=d;User ID=u;Password=p"_qs
        << u"DRIVER={FreeTDS};SERVER=localhost;Port=1433;DATABASE=d;UID=u;PWD=p;"_qs + tail;
    // Inside single quotes, a doubled quote stands for one quote.
    QTest::newRow("quote inside the quoted catalog")
        << u"Provider=SQLOLEDB.1;Password=p;User ID=u;Initial Catalog='O''Neil 库';Data Source='s'"_qs
        << u"DRIVER={FreeTDS};SERVER=s;DATABASE=O'Neil 库;UID=u;PWD=p;"_qs + tail;
    // A value containing ; is wrapped in ODBC braces so that it reads as one value.
    QTest::newRow("double-quoted password with semicolon")
        << u"Provider=SQLOLEDB.1;Password=\"a;b\";User ID=u;Initial Catalog='d';Data Source='s'"_qs
        << u"DRIVER={FreeTDS};SERVER=s;DATABASE=d;UID=u;PWD={a;b};"_qs + tail;
    QTest::newRow("braces and equals in the password")
        << u"Provider=SQLOLEDB.1;Password='x}y={z';User ID=u;Data Source=s"_qs
        << u"DRIVER={FreeTDS};SERVER=s;UID=u;PWD={x}y={z};"_qs + tail;
    // Keywords match in any case and any order, and Connect Timeout does not appear in the result;
    // as in the row above, a string without Initial Catalog gives no DATABASE key.
    QTest::newRow("keywords in any order and case")
        << u"data source=s;PASSWORD=p;provider=sqloledb.1;user id=u;initial catalog=d;Connect Timeout=15"_qs
        << u"DRIVER={FreeTDS};SERVER=s;DATABASE=d;UID=u;PWD=p;"_qs + tail;
}

void ConnectionTest::oleDbToOdbc()
{
    QFETCH(QString, oleDb);
    QFETCH(QString, odbc);
    QCOMPARE(odbcConnectionStringFromOleDb(oleDb, QStringLiteral("{FreeTDS}")), odbc);
}

void ConnectionTest::oleDbErrors_data()
{
    QTest::addColumn<QString>("oleDb");
    QTest::addColumn<QString>("named"); // a part of the description
    // An empty Data Source is refused, and the message names the keyword.
    QTest::newRow("empty source") << u"Provider=SQLOLEDB.1;Password=;User ID=;Initial Catalog='';Data Source=''"_qs
                                  << u"Data Source"_qs;
    // A port that is not a number is refused, and the message quotes it.
    QTest::newRow("bad port") << u"Provider=SQLOLEDB.1;Data Source='s,14x'"_qs << u"14x"_qs;
    QTest::newRow("other provider") << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"_qs
                                    << u"Microsoft.Jet.OLEDB.4.0"_qs;
    // A value holding }; cannot be wrapped in braces, so the conversion refuses it and names those
    // two characters.
    QTest::newRow("unpassable password") << u"Provider=SQLOLEDB.1;Data Source=s;Password='a};b'"_qs << u"};"_qs;
}

void ConnectionTest::oleDbErrors()
{
    QFETCH(QString, oleDb);
    QFETCH(QString, named);
    try {
        odbcConnectionStringFromOleDb(oleDb, QStringLiteral("{FreeTDS}"));
        QFAIL("no error");
    } catch (const DbError &e) {
        // Only part of the description is matched: the row's value must appear somewhere in it.
        QVERIFY2(e.description().contains(named), qPrintable(e.description()));
    }
}

void ConnectionTest::settingsStringKeepsTheUsualText()
{
    // The settings string lists Password, Persist Security Info, User ID, Initial Catalog and Data
    // Source in that order, with catalog and source in single quotes; empty settings still give
    // every key.
    QCOMPARE(Connector::connectionStringFromSettings({u"db01"_qs, u"sa"_qs, u"secret"_qs, u"财务库"_qs}),
             u"Provider=SQLOLEDB.1;Password=secret;Persist Security Info=False;User ID=sa;"
             u"Initial Catalog='财务库';Data Source='db01'"_qs);
    QCOMPARE(Connector::connectionStringFromSettings({}),
             u"Provider=SQLOLEDB.1;Password=;Persist Security Info=False;User ID=;Initial Catalog='';Data Source=''"_qs);
}

void ConnectionTest::settingsStringSurvivesAwkwardValues_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("pwdInOdbc");
    // Each row gives a password and the PWD entry expected in the ODBC string; the first row tries
    // to slip a second Data Source in through the password.
    QTest::newRow("semicolon") << u"ab;Data Source=evil"_qs << u"PWD={ab;Data Source=evil};"_qs;
    QTest::newRow("single quote") << u"it's"_qs << u"PWD=it's;"_qs;
    QTest::newRow("double quote") << u"say \"hi\""_qs << u"PWD=say \"hi\";"_qs;
    QTest::newRow("both quotes and semicolon") << u"a'b\";c"_qs << u"PWD={a'b\";c};"_qs;
    // Blanks at either end, an equals sign anywhere and braces all call for the braced form, just
    // as ; does.
    QTest::newRow("leading blank") << u" pw"_qs << u"PWD={ pw};"_qs;
    QTest::newRow("trailing blank") << u"pw "_qs << u"PWD={pw };"_qs;
    QTest::newRow("blanks at both ends") << u"  pw  "_qs << u"PWD={  pw  };"_qs;
    QTest::newRow("leading equals sign") << u"=secret"_qs << u"PWD={=secret};"_qs;
    QTest::newRow("two leading equals signs") << u"==x"_qs << u"PWD={==x};"_qs;
    QTest::newRow("equals sign inside") << u"a=b"_qs << u"PWD={a=b};"_qs;
    QTest::newRow("only an equals sign") << u"="_qs << u"PWD={=};"_qs;
    QTest::newRow("braces") << u"{x}"_qs << u"PWD={{x}};"_qs;
    QTest::newRow("closing brace at the end") << u"x}"_qs << u"PWD={x}};"_qs;
    QTest::newRow("opening brace") << u"{"_qs << u"PWD={{};"_qs;
    QTest::newRow("equals sign and quotes") << u"='\""_qs << u"PWD={='\"};"_qs;
}

// The settings-built string goes through the same parser as any other: the
// password must come out whole and nothing may leak into other keywords, in
// the OLE DB form and again in the ODBC form the driver reads.  The same
// value as a login name comes through as well.
void ConnectionTest::settingsStringSurvivesAwkwardValues()
{
    QFETCH(QString, password);
    QFETCH(QString, pwdInOdbc);
    {
        // The DbSettings fields go Svr, UID, PWD, DBname; here the awkward value is both the login
        // name and the password.
        const QString asUser = Connector::connectionStringFromSettings({u"db01"_qs, password, password, u"库"_qs});
        const auto parts = parseOleDbConnectionString(asUser);
        QCOMPARE(connectionStringValue(parts, {u"User ID"_qs}), password);
        QCOMPARE(connectionStringValue(parts, {u"Password"_qs}), password);
        QCOMPARE(connectionStringValue(parts, {u"Persist Security Info"_qs}), u"False"_qs);
        const QString odbc = odbcConnectionStringFromOleDb(asUser, u"{FreeTDS}"_qs);
        // odbcreader::value reads a keyword back out of the ODBC string, and the value must come
        // back exactly as given.
        QCOMPARE(odbcreader::value(odbc, u"UID"_qs), password);
        QCOMPARE(odbcreader::value(odbc, u"PWD"_qs), password);
        QCOMPARE(odbcreader::value(odbc, u"SERVER"_qs), u"db01"_qs);
        QCOMPARE(odbcreader::value(odbc, u"DATABASE"_qs), u"库"_qs);
    }
    // A second string puts awkward text into every field at once: a named instance with a
    // backslash, a ; in the login name and a quote in the catalog.
    const QString oleDb =
        Connector::connectionStringFromSettings({u"srv\\INST"_qs, u"u;x"_qs, password, u"库'名"_qs});
    const auto parts = parseOleDbConnectionString(oleDb);
    QCOMPARE(connectionStringValue(parts, {u"Password"_qs}), password);
    QCOMPARE(connectionStringValue(parts, {u"Data Source"_qs}), u"srv\\INST"_qs);
    QCOMPARE(connectionStringValue(parts, {u"User ID"_qs}), u"u;x"_qs);
    QCOMPARE(connectionStringValue(parts, {u"Initial Catalog"_qs}), u"库'名"_qs);
    const QString odbc = odbcConnectionStringFromOleDb(oleDb, u"{FreeTDS}"_qs);
    // Either a braced or a bare catalog is accepted, as long as it sits directly after SERVER.
    QVERIFY2(odbc.contains(u";SERVER=srv\\INST;DATABASE={库'名};"_qs) || odbc.contains(u";SERVER=srv\\INST;DATABASE=库'名;"_qs),
             qPrintable(odbc));
    // UID and PWD must follow each other directly, each in its expected form.
    QVERIFY2(odbc.contains(u";UID={u;x};"_qs + pwdInOdbc), qPrintable(odbc));
}

void ConnectionTest::embeddedDatabaseIsReadOnly()
{
    // openDatabase is given a SQLite connection string for the test file.
    auto db = openDatabase(sqliteConnectionString(m_dbPath));
    // The N prefix on the literal is accepted here, as SQL Server accepts it.
    auto rs = db->open(u"select 姓名 from 员工档案 where 工号 = N'E01'"_qs);
    QVERIFY(!rs->eof());
    QCOMPARE(rs->text(u"姓名"_qs), u"张三"_qs);
    // Refused by SQLite itself, and said in the program's words.
    try {
        db->open(u"insert into 员工档案 values ('E03', 'x', '王五')"_qs);
        QFAIL("the insert went through");
    } catch (const DbError &e) {
        QCOMPARE(e.description(), u"数据库以只读方式打开，不能写入"_qs);
    }
    // Delete and create are refused too; for these only the exception type is checked.
    QVERIFY_THROWS_EXCEPTION(DbError, db->open(u"delete from 员工档案"_qs));
    QVERIFY_THROWS_EXCEPTION(DbError, db->open(u"create table x(a)"_qs));
    auto count = db->open(u"select count(*) as n from 员工档案"_qs);
    // Still two rows, so none of the refused statements changed the file.
    QCOMPARE(count->number(u"n"_qs), 2.0);
}

void ConnectionTest::unknownFormsAreRefused_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("named");
    // A null string, a string without Provider, text with no keyword at all, a provider that is
    // not handled, and SQLite strings with no file or a missing one are each refused, and the
    // message names what was wrong.
    QTest::newRow("empty") << QString() << u"为空"_qs;
    QTest::newRow("no provider") << u"Server=s;Database=d"_qs << u"Provider"_qs;
    QTest::newRow("a word") << u"hello"_qs << u"DRIVER="_qs;
    QTest::newRow("other provider") << u"Provider=MSDASQL;DSN=x"_qs << u"MSDASQL"_qs;
    QTest::newRow("sqlite without file") << u"Provider=SQLite;Data Source="_qs << u"Data Source"_qs;
    QTest::newRow("sqlite file missing") << u"Provider=SQLite;Data Source=/nonexistent/x.sqlite"_qs
                                         << u"/nonexistent/x.sqlite"_qs;
}

void ConnectionTest::unknownFormsAreRefused()
{
    QFETCH(QString, connection);
    QFETCH(QString, named);
    try {
        openDatabase(connection);
        QFAIL("no error");
    } catch (const DbError &e) {
        QVERIFY2(e.description().contains(named), qPrintable(e.description()));
    }
}

void ConnectionTest::unreachableServerGivesBothMessages()
{
    RecordingMessenger messenger;
    int settingsRead = 0;
    // The reader counts its calls: a supplied string must never cause the settings to be read.
    Connector connector(messenger, [&] {
        ++settingsRead;
        return DbSettings{};
    });
    QElapsedTimer timer;
    timer.start();
    // Nothing is expected to listen on port 1 of the loopback address, so the refusal should come
    // at once; the elapsed time is only logged, never checked.
    QVERIFY(!connector.ConnectDatabase(
        u"Provider=SQLOLEDB.1;Password=pw;Persist Security Info=False;User ID=sa;Initial Catalog='d';Data Source='127.0.0.1,1'"_qs));
    qInfo("connection refused after %lld ms", timer.elapsed());
    if (!messenger.entries.isEmpty())
        qInfo("%s", qPrintable(messenger.entries.first().text));
    QCOMPARE(settingsRead, 0);
    QCOMPARE(connector.DbConnection(), nullptr);
    // Exactly two messages: the error detail under one caption, then the generic failure text
    // under another, both informational and neither one a question.
    QCOMPARE(messenger.entries.size(), 2);
    QVERIFY(messenger.entries.at(0).text.startsWith(u"错误信息："_qs));
    // The detail must carry text after its prefix, not the prefix alone.
    QVERIFY(messenger.entries.at(0).text.size() > QStringLiteral("错误信息：").size());
    QCOMPARE(messenger.entries.at(0).caption, u"信息文本"_qs);
    QCOMPARE(messenger.entries.at(1).text, u"数据库连接失败!"_qs);
    QCOMPARE(messenger.entries.at(1).caption, u"连接提示"_qs);
    for (const auto &e : messenger.entries) {
        QCOMPARE(e.icon, MessageIcon::Information);
        QVERIFY(!e.question);
    }
}

void ConnectionTest::missingSettingsGiveBothMessages()
{
    RecordingMessenger messenger;
    Connector connector(messenger, [] { return DbSettings{}; });
    // An empty string falls back to the settings; the built string is kept even though the connect
    // fails, and the detail names the empty Data Source.
    QVERIFY(!connector.ConnectDatabase(QString()));
    QCOMPARE(connector.ConnectionString(),
             u"Provider=SQLOLEDB.1;Password=;Persist Security Info=False;User ID=;Initial Catalog='';Data Source=''"_qs);
    QCOMPARE(messenger.texts().size(), 2);
    QVERIFY(messenger.texts().at(0).startsWith(u"错误信息："_qs));
    QVERIFY(messenger.texts().at(0).contains(u"Data Source"_qs));
    QCOMPARE(messenger.texts().at(1), u"数据库连接失败!"_qs);
}

void ConnectionTest::suppliedStringIsUsedVerbatim()
{
    RecordingMessenger messenger;
    int settingsRead = 0;
    Connector connector(messenger, [&] {
        ++settingsRead;
        return DbSettings{u"s"_qs, u"u"_qs, u"p"_qs, u"d"_qs};
    });
    // The leading blanks must survive: ConnectionString returns the supplied text unchanged, not a
    // trimmed or rebuilt copy.
    const QString supplied = u"  Provider=SQLite;Data Source="_qs + m_dbPath;
    QVERIFY(connector.ConnectDatabase(supplied));
    QCOMPARE(connector.ConnectionString(), supplied);
    QCOMPARE(settingsRead, 0);
    QVERIFY(messenger.entries.isEmpty());
    QVERIFY(connector.DbConnection());
}

void ConnectionTest::eachConnectReplacesTheConnection()
{
    RecordingMessenger messenger;
    Connector connector(messenger, [] { return DbSettings{}; });
    QVERIFY(connector.ConnectDatabase(sqliteConnectionString(m_dbPath)));
    Database *first = connector.DbConnection();
    QVERIFY(first);
    // Connecting again on the same Connector must work; afterwards only the current connection is
    // queried, never the first pointer.
    QVERIFY(connector.ConnectDatabase(sqliteConnectionString(m_dbPath)));
    QVERIFY(connector.DbConnection());
    QVERIFY(!connector.DbConnection()->open(u"select 1 as one"_qs)->eof());
    // A failed attempt after a success leaves no connection behind.
    QVERIFY(!connector.ConnectDatabase(u"Provider=SQLite;Data Source=/nonexistent.sqlite"_qs));
    QCOMPARE(connector.DbConnection(), nullptr);
    // This failure gives the usual two messages, and they are the only ones, so the two successful
    // connects gave none.
    QCOMPARE(messenger.entries.size(), 2);
}

void ConnectionTest::quotedValueCannotAlterAStatement()
{
    // sqlEscape doubles each single quote and leaves other text alone.
    QCOMPARE(sqlEscape(u"' or '1'='1"_qs), u"'' or ''1''=''1"_qs);
    QCOMPARE(sqlEscape(u"工号"_qs), u"工号"_qs);
    auto db = openDatabase(sqliteConnectionString(m_dbPath));
    auto login = [&db](const QString &user, const QString &password) {
        // The login query is built by joining text, so only sqlEscape keeps the typed quotes
        // inside the literals.
        return !db->open(u"Select * From 员工档案 Where 工号 ='"_qs + sqlEscape(user) + u"' and 帐号密码='"_qs
                         + sqlEscape(password) + u"'"_qs)
                    ->eof();
    };
    QVERIFY(login(u"E01"_qs, u"pw"_qs));
    // Once escaped, the injected text is compared as an ordinary work number and password, and no
    // row matches.
    QVERIFY(!login(u"' or '1'='1"_qs, u"' or '1'='1"_qs));
    QVERIFY(!login(u"E01"_qs, u"' or '1'='1"_qs));
}

void ConnectionTest::settingsWithMissingKeys()
{
    // Test mode points the user's configuration at a directory of its own.
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY(QDir().mkpath(configDir + u"/Kestrova2011"_qs));
    const QString file = configDir + u"/Kestrova2011/Kestrova2011.conf"_qs;
    auto write = [&file](const QByteArray &content) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };

    QFile::remove(file);
    // With no file, every field comes back empty.
    DbSettings s = readDbSettings();
    QVERIFY(s.Svr.isEmpty() && s.UID.isEmpty() && s.PWD.isEmpty() && s.DBname.isEmpty());

    // A doubled backslash in the file reads as one, the \x escapes in DBname are decoded to
    // characters, and keys left out give empty strings.
    write("[DBConfig]\nSvr=db01\\\\SQLEXPRESS\nDBname=\\x8d22\\x52a1\n");
    s = readDbSettings();
    QCOMPARE(s.Svr, u"db01\\SQLEXPRESS"_qs);
    QCOMPARE(s.DBname, u"财务"_qs);
    QCOMPARE(s.UID, QString());
    QCOMPARE(s.PWD, QString());

    // Quoted values keep ";", "," and blanks.
    write("[DBConfig]\nSvr=db01,1433\nUID=sa\nPWD=\"a;b, c\"\nDBname=\xe8\xb4\xa2\xe5\x8a\xa1\n");
    s = readDbSettings();
    QCOMPARE(s.Svr, u"db01,1433"_qs);
    QCOMPARE(s.UID, u"sa"_qs);
    QCOMPARE(s.PWD, u"a;b, c"_qs);
    // DBname here is raw UTF-8 and reads the same as the escaped form above.
    QCOMPARE(s.DBname, u"财务"_qs);
    QFile::remove(file);
}

namespace {

QString testSettingsFile()
{
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(configDir + u"/Kestrova2011"_qs);
    return configDir + u"/Kestrova2011/Kestrova2011.conf"_qs;
}

} // namespace

// No bare "connection failed" on a first run: one message that says what to do.
void ConnectionTest::firstRunNamesTheSettingsFile()
{
    const QString file = testSettingsFile();
    QFile::remove(file);
    // Without a file, the settings say so and still carry the path that was looked for.
    const DbSettings s = readDbSettings();
    QVERIFY(!s.settingsFileFound);
    QCOMPARE(s.settingsFile, file);

    RecordingMessenger messenger;
    // Built with only a messenger, the Connector reads the real settings file, which was just
    // removed.
    Connector connector(messenger);
    QVERIFY(!connector.ConnectDatabase(QString()));
    QCOMPARE(connector.DbConnection(), nullptr);
    // One message in place of the usual two: it names the file path, the section, each key to
    // write and the demo command.
    QCOMPARE(messenger.entries.size(), 1);
    const QString text = messenger.texts().first();
    for (const QString &part : {file, u"[DBConfig]"_qs, u"Svr="_qs, u"UID="_qs, u"PWD="_qs, u"DBname="_qs,
                                u"kestrova --demo"_qs})
        QVERIFY2(text.contains(part), qPrintable(text));
    QCOMPARE(messenger.entries.first().caption, u"连接提示"_qs);
}

void ConnectionTest::svrBackslashIsNoticed()
{
    const QString file = testSettingsFile();
    auto write = [&file](const QByteArray &content) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    // A port after a comma and a doubled backslash are both read as meant and raise no notice.
    write("[DBConfig]\nSvr=db01,1433\nUID=sa\nDBname=d\n");
    QCOMPARE(readDbSettings().notices, QStringList());
    write("[DBConfig]\nSvr=db01\\\\SQLEXPRESS\nUID=sa\nDBname=d\n");
    QCOMPARE(readDbSettings().notices, QStringList());

    // A single backslash is lost in reading, so Svr comes back without it; the notice quotes the
    // line as written and asks for two backslashes. LoginTimeout=1 limits any login wait below to
    // one second.
    write("[DBConfig]\nSvr=db01\\SQLEXPRESS\nUID=sa\nPWD=x\nDBname=d\nLoginTimeout=1\n");
    const DbSettings s = readDbSettings();
    QVERIFY(!s.Svr.contains(u'\\'));
    QCOMPARE(s.notices.size(), 1);
    QVERIFY2(s.notices.first().contains(u"db01\\SQLEXPRESS"_qs), qPrintable(s.notices.first()));
    QVERIFY2(s.notices.first().contains(u"两个反斜杠"_qs), qPrintable(s.notices.first()));
    // The failure message carries the notice.
    RecordingMessenger messenger;
    Connector connector(messenger);
    QVERIFY(!connector.ConnectDatabase(QString()));
    QVERIFY2(messenger.texts().first().contains(s.notices.first()), qPrintable(messenger.texts().first()));
    QFile::remove(file);
}

// A settings file the program cannot read as meant: the login window says
// why, and no login is tried with garbled or empty values.
void ConnectionTest::unusableSettingsAreNotTried_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("said");
    // A password saved in an encoding other than UTF-8 cannot be decoded, and the message asks for
    // UTF-8.
    QTest::newRow("saved in GBK") << QByteArray("[DBConfig]\nSvr=db01\nUID=sa\nPWD=\xbf\xda\xc1\xee\nDBname=d\n")
                                  << QStringList{u"save the file as UTF-8"_qs};
    // The section name is case-sensitive: a lower-case section is not read, and the message names
    // both spellings.
    QTest::newRow("section in another case") << QByteArray("[dbconfig]\nSvr=db01\nUID=sa\nPWD=x\nDBname=d\n")
                                             << QStringList{u"[dbconfig]"_qs, u"[DBConfig]"_qs};
}

void ConnectionTest::unusableSettingsAreNotTried()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, said);
    const QString file = testSettingsFile();
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    RecordingMessenger messenger;
    int opened = 0;
    // The opener counts its calls and throws if reached, so any attempt to log in with the
    // unusable settings shows up in the count.
    Connector connector(messenger, readDbSettings, [&opened](const QString &) -> std::unique_ptr<Database> {
        ++opened;
        throw DbError(u"用户名或密码不对"_qs);
    });
    QVERIFY(!connector.ConnectDatabase(QString()));
    QFile::remove(file);
    QCOMPARE(opened, 0);
    // The reason comes first, then the usual failure text.
    QCOMPARE(messenger.texts().size(), 2);
    for (const QString &part : std::as_const(said))
        QVERIFY2(messenger.texts().first().contains(part), qPrintable(messenger.texts().first()));
    QCOMPARE(messenger.texts().at(1), u"数据库连接失败!"_qs);
}

void ConnectionTest::timeoutsFromTheString_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<int>("login");
    QTest::addColumn<int>("query");
    // Defaults come from DbTimeouts; a key that is missing or rejected keeps its own default,
    // whatever happens to the other key.
    const int l = DbTimeouts::DefaultLoginSeconds;
    const int q = DbTimeouts::DefaultQuerySeconds;
    QTest::newRow("none: the defaults") << QString() << l << q;
    QTest::newRow("Connect Timeout") << u";Connect Timeout=5"_qs << 5 << q;
    QTest::newRow("Connection Timeout, any case") << u";connection timeout=7"_qs << 7 << q;
    QTest::newRow("Command Timeout") << u";Command Timeout=60"_qs << l << 60;
    QTest::newRow("both, 0 waits for ever") << u";Connect Timeout=0;Command Timeout=0"_qs << 0 << 0;
    // Text and negative numbers are rejected, and so is a number with a unit, with or without a
    // blank before it.
    QTest::newRow("not a number") << u";Connect Timeout=soon;Command Timeout=-3"_qs << l << q;
    QTest::newRow("with a unit") << u";Connect Timeout=5 s;Command Timeout=60s"_qs << l << q;
    // 86401 is rejected while 86400 is accepted, so a day is the upper limit; blanks around the
    // number are allowed.
    QTest::newRow("past a day") << u";Connect Timeout=99999999999;Command Timeout=86401"_qs << l << q;
    QTest::newRow("a day, blanks around") << u";Connect Timeout= 86400 ;Command Timeout=86400"_qs << 86400 << 86400;
}

void ConnectionTest::timeoutsFromTheString()
{
    QFETCH(QString, keywords);
    QFETCH(int, login);
    QFETCH(int, query);
    const DbTimeouts t = timeoutsFromConnectionString(
        parseOleDbConnectionString(u"Provider=SQLOLEDB.1;Data Source=s;User ID=u;Password=p"_qs + keywords));
    QCOMPARE(t.loginSeconds, login);
    QCOMPARE(t.querySeconds, query);
}

void ConnectionTest::settingsTimeoutsGoIntoTheString()
{
    DbSettings s{u"s"_qs, u"u"_qs, u"p"_qs, u"d"_qs};
    const QString plain = Connector::connectionStringFromSettings(s);
    // Settings values are trimmed and added after the usual keys as Connect Timeout and Command
    // Timeout; without them the string is unchanged.
    s.LoginTimeout = u" 5 "_qs;
    s.QueryTimeout = u"120"_qs;
    QCOMPARE(Connector::connectionStringFromSettings(s), plain + u";Connect Timeout=5;Command Timeout=120"_qs);
    // Parsing the built string gives the same seconds back.
    const DbTimeouts t = timeoutsFromConnectionString(parseOleDbConnectionString(Connector::connectionStringFromSettings(s)));
    QCOMPARE(t.loginSeconds, 5);
    QCOMPARE(t.querySeconds, 120);
}

void ConnectionTest::passwordsAreMasked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    // Every password, empty ones included, becomes the same eight asterisks, so neither its text
    // nor its length shows.
    QTest::newRow("OLE DB") << u"Provider=SQLOLEDB.1;Password=s3cret;User ID=sa"_qs
                            << u"Provider=SQLOLEDB.1;Password=********;User ID=sa"_qs;
    // The whole quoted or braced value is masked, including any ; and doubled quotes or braces
    // inside it, and the keys after it stay as they were.
    QTest::newRow("quoted with ; inside") << u"Password=\"a;b\"\"c\";User ID=sa"_qs << u"Password=********;User ID=sa"_qs;
    QTest::newRow("single quotes") << u"Password='a;''b';User ID=sa"_qs << u"Password=********;User ID=sa"_qs;
    QTest::newRow("ODBC braces") << u"DRIVER={FreeTDS};UID=sa;PWD={a;}}b};TDS_Version=7.4;"_qs
                                 << u"DRIVER={FreeTDS};UID=sa;PWD=********;TDS_Version=7.4;"_qs;
    QTest::newRow("empty password") << u"UID=sa;PWD=;"_qs << u"UID=sa;PWD=********;"_qs;
    // Text without a password keyword comes back unchanged.
    QTest::newRow("no password") << u"DSN=company;UID=sa"_qs << u"DSN=company;UID=sa"_qs;
}

void ConnectionTest::passwordsAreMasked()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(maskedConnectionString(text), masked);
}

QTEST_GUILESS_MAIN(ConnectionTest)
#include "tst_connection.moc"
