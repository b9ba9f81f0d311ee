// The command line on a shared database (--database) on a real server the test starts: the
// import and the export give the same file as through a database file, the other commands read
// the server, hostile names and values are kept exactly, and addresses that cannot be used are
// refused with one clear message.
#include "CliRun.h"
#include "PgServer.h"
#include "ScratchPlaces.h"
#include "mDatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Without HEAD's date and time.
QByteArray withoutTimestamp(const QByteArray &exported)
{
    QList<QByteArray> lines = exported.split('\n');
    lines.removeIf([](const QByteArray &line) {
        return line.startsWith("1 DATE ") || line.startsWith("2 TIME ");
    });
    return lines.join('\n');
}

} // namespace

class TestCliShared : public QObject
{
    Q_OBJECT

    ScratchPlaces m_places{QStringLiteral("cli")};
    std::unique_ptr<PgServer> m_server;

    // A file with a family whose names and notes are hostile, and one value of 10,000
    // characters.
    QString hostileFile()
    {
        const QString file = m_places.filePath(QStringLiteral("hostile.ged"));
        const QByteArray longName = QString(10000, QChar(u'ö')).toUtf8();
        writeFile(file, "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                        "0 @I1@ INDI\n1 NAME Robert'); DROP TABLE main; -- /O\"Brien/\n"
                        "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC K\xC3\xB8"
                        "benhavn \xF0\x9F\x8C\xB3\n"
                        "1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME " +
                            longName +
                            " /$1 ? :c0/\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 NAME \xE5\xAE\xB6\xE6\x97\x8F /\"; DROP/\n1 FAMC @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n");
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_places.dir().isValid());
        m_server = std::make_unique<PgServer>();
    }
    void cleanupTestCase() { m_server.reset(); }

    // The same file imported and exported through the server and through a database file gives
    // the same export (but the time it was written); the other commands read the server.
    void roundTripAsThroughAFile()
    {
        VT_REQUIRE_SERVER(*m_server);
        QString source = QStringLiteral(VT_GEDCOM_SAMPLES "/royal92.ged");
        QString tree = QStringLiteral("royal92");
        if (!QFileInfo::exists(source)) {
            source = hostileFile();
            tree = QStringLiteral("hostile");
        }
        const QString data = m_places.folder();
        const QString address = m_places.newDatabase(*m_server);
        const CliOutcome imported = runCli(data, {QStringLiteral("--database"), address,
                                                  QStringLiteral("--import-gedcom"), source});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));
        const QString localData = m_places.folder();
        const CliOutcome local = runCli(localData, {QStringLiteral("--import-gedcom"), source});
        QCOMPARE(local.code, 0);
        QCOMPARE(imported.lastLine(), local.lastLine());

        const QString viaServer = m_places.filePath(QStringLiteral("server.ged"));
        const QString viaFile = m_places.filePath(QStringLiteral("file.ged"));
        QCOMPARE(runCli(data, {QStringLiteral("--database"), address,
                               QStringLiteral("--export-gedcom"), tree, viaServer})
                     .code,
                 0);
        QCOMPARE(runCli(localData, {QStringLiteral("--export-gedcom"), tree, viaFile}).code, 0);
        QVERIFY(!readFile(viaServer).isEmpty());
        QVERIFY(withoutTimestamp(readFile(viaServer)) == withoutTimestamp(readFile(viaFile)));

        const CliOutcome check = runCli(
            data, {QStringLiteral("--database"), address, QStringLiteral("--check-tree"), tree});
        QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
        const CliOutcome relation =
            runCli(data, {QStringLiteral("--database"), address, QStringLiteral("--relationship"),
                          tree, QStringLiteral("I1"), QStringLiteral("I3")});
        QVERIFY2(relation.code == 0, qPrintable(relation.err));
        // The data folder holds no database: everything was on the server.
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("people.db")));
    }

    // Names and values that would break a statement built from text, on the server.
    void hostileNamesAndValues()
    {
        VT_REQUIRE_SERVER(*m_server);
        const QString data = m_places.folder();
        const QString address = m_places.newDatabase(*m_server);
        const QString file = hostileFile();
        const QStringList names{QStringLiteral("x\"; DROP TABLE main; --"),
                                QStringLiteral("Tree 'quoted' \\ ünï 🌳")};
        for (const QString &name : names) {
            const CliOutcome done = runCli(data, {QStringLiteral("--database"), address,
                                                  QStringLiteral("--import-gedcom"), file,
                                                  QStringLiteral("--tree"), name});
            QVERIFY2(done.code == 0, qPrintable(done.err));
        }
        mDatabase store;
        store.SetServer(*ParseServerAddress(address));
        QVERIFY(store.OpenDatabase());
        QCOMPARE(store.ListTrees(), (QStringList{QStringLiteral("Example")} + names));
        for (const QString &name : names) {
            const Result<QList<PersonRecord>> rows = store.ReadTree(name);
            QVERIFY(rows);
            QCOMPARE(rows->size(), 3);
            QCOMPARE(rows->at(0).Fname, QStringLiteral("Robert'); DROP TABLE main; --"));
            QCOMPARE(rows->at(0).Sname, QStringLiteral("O\"Brien"));
            QCOMPARE(rows->at(1).Fname, QString(10000, QChar(u'ö')));
            QCOMPARE(rows->at(2).Sname, QStringLiteral("\"; DROP"));
        }
        const CliOutcome check = runCli(data, {QStringLiteral("--database"), address,
                                               QStringLiteral("--check-tree"), names[1]});
        QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
        // A name the server cannot hold whole is refused, nothing made.
        const CliOutcome tooLong =
            runCli(data, {QStringLiteral("--database"), address, QStringLiteral("--import-gedcom"),
                          file, QStringLiteral("--tree"), QString(64, QChar(u'n'))});
        QCOMPARE(tooLong.code, 1);
        QVERIFY2(tooLong.err.contains(QLatin1String("63 bytes")), qPrintable(tooLong.err));
        QCOMPARE(store.ListTrees().size(), 3);
    }

    // Addresses that cannot be used: one clear message each, exit 1, nothing made.
    void addressesThatCannotBeUsed()
    {
        const QString data = m_places.folder();
        const CliOutcome secret =
            runCli(data, {QStringLiteral("--database"),
                          QStringLiteral("postgresql://anna:s3cret@localhost/trees"),
                          QStringLiteral("--check-tree"), QStringLiteral("x")});
        QCOMPARE(secret.code, 1);
        QVERIFY(secret.err.contains(QLatin1String("password")));
        QVERIFY(!secret.err.contains(QLatin1String("s3cret")));
        const CliOutcome garbled =
            runCli(data, {QStringLiteral("--database"), QStringLiteral("postgresql://h:port/x"),
                          QStringLiteral("--check-tree"), QStringLiteral("x")});
        QCOMPARE(garbled.code, 1);
        QVERIFY(!garbled.err.isEmpty());

        VT_REQUIRE_SERVER(*m_server);
        const QString missing = m_server->keywords(QStringLiteral("no_such_database"));
        const CliOutcome unknown = runCli(
            data, {QStringLiteral("--database"), missing, QStringLiteral("--export-gedcom"),
                   QStringLiteral("Example"), m_places.filePath(QStringLiteral("never.ged"))});
        QCOMPARE(unknown.code, 1);
        QVERIFY2(unknown.err.contains(QLatin1String("no_such_database")), qPrintable(unknown.err));
        QVERIFY(!QFileInfo::exists(m_places.filePath(QStringLiteral("never.ged"))));
        // A database without the program's tables is not changed by a command that reads.
        const QString empty = m_places.newDatabase(*m_server);
        const CliOutcome reading =
            runCli(data, {QStringLiteral("--database"), empty, QStringLiteral("--check-tree"),
                          QStringLiteral("Example")});
        QVERIFY(reading.code != 0);
        QVERIFY2(reading.err.contains(QLatin1String("no family trees")), qPrintable(reading.err));
    }
};

QTEST_MAIN(TestCliShared)
#include "tst_clishared.moc"
