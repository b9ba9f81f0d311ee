// The person store on both engines: a database file in a temporary folder and a real database
// server started in another. Each test runs once per engine ("file", "server") and expects the
// same behaviour; the tests at the end are of the server alone.
#include "EngineStore.h"
#include "ExampleTree.h"
#include "NewTreeWriter.h"
#include "PersonRowText.h"
#include "ServerAddress.h"
#include "TreeTables.h"
#include "mDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

PersonRecord person(const QString &id, const QString &parent, const QString &first)
{
    PersonRecord r;
    r.ID = id;
    r.PrntKey = parent;
    r.Fname = first;
    r.Sname = QStringLiteral("Doe");
    return r;
}

} // namespace

class TestServerStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PgServer> m_server;
    int m_made = 0;
    QString m_lastDatabase;

    bool onServer() const { return engineRowIsServer(); }

    // A new store on a new database of the engine the test row names; a second store on the
    // same database with `again`.
    std::unique_ptr<mDatabase> open(bool again = false)
    {
        if (!again)
            m_lastDatabase = QStringLiteral("db%1").arg(++m_made);
        return openEngineStore(onServer(), m_server.get(), m_dir, m_lastDatabase, !again);
    }

    void engines() { addEngineRows(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<PgServer>();
    }
    void cleanupTestCase() { m_server.reset(); }

    void newDatabaseHoldsTheExample_data() { engines(); }
    void newDatabaseHoldsTheExample()
    {
        if (onServer())
            VT_REQUIRE_SERVER(*m_server);
        auto store = open();
        QVERIFY(store);
        QCOMPARE(store->ListTrees(), QStringList{"Example"});
        const Result<QList<PersonRecord>> rows = store->ReadTree(QStringLiteral("Example"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), ExampleTreeRows().size());
        QCOMPARE(rows->constFirst(), ExampleTreeRows().constFirst());
        // A second program finds the database as it is: nothing is made twice.
        auto second = open(true);
        QVERIFY(second);
        QCOMPARE(second->ListTrees(), QStringList{"Example"});
        QVERIFY(!store->IsReadOnly());
        QVERIFY(store->Compress());
    }

    // One rule for tree names on both engines: upper and lower case of every script are one
    // name; a tree is reached by its name with A-Z in any case; a new spelling is a rename.
    void treeNamesFollowOneRule_data() { engines(); }
    void treeNamesFollowOneRule()
    {
        if (onServer())
            VT_REQUIRE_SERVER(*m_server);
        auto store = open();
        QVERIFY(store);
        QVERIFY(store->CreateTree(QStringLiteral("Ärzte")));
        QCOMPARE(store->CreateTree(QStringLiteral("ärzte")).error().code(), ErrorCode::Taken);
        QCOMPARE(store->CreateTree(QStringLiteral("EXAMPLE")).error().code(), ErrorCode::Taken);
        QCOMPARE(store->CreateTree(QStringLiteral("mainly")).error().code(),
                 ErrorCode::InvalidInput);
        QCOMPARE(store->StoredTreeName(QStringLiteral("eXAMPLE")), QStringLiteral("Example"));
        QVERIFY(store->InsertPerson(QStringLiteral("EXAMPLE"), person("X1", "ROOT", "Xena")));
        QCOMPARE(store->FindPerson(QStringLiteral("example"), QStringLiteral("X1"))->Fname,
                 QStringLiteral("Xena"));
        QVERIFY(store->RenameTree(QStringLiteral("example"), QStringLiteral("EXAMPLE")));
        QCOMPARE(store->ListTrees(), (QStringList{"EXAMPLE", "Ärzte"}));
        QCOMPARE(
            store->RenameTree(QStringLiteral("EXAMPLE"), QStringLiteral("ärzte")).error().code(),
            ErrorCode::Taken);
        QVERIFY(store->DeleteTree(QStringLiteral("Ärzte")));
        QCOMPARE(store->ListTrees(), QStringList{"EXAMPLE"});
        QVERIFY(store->TreeExists(QStringLiteral("example")));
    }

    // Keys are unique with A-Z folded (as the file has always compared them), not beyond.
    void keysAreUniqueWithAZFolded_data() { engines(); }
    void keysAreUniqueWithAZFolded()
    {
        if (onServer())
            VT_REQUIRE_SERVER(*m_server);
        auto store = open();
        QVERIFY(store);
        const QString tree = QStringLiteral("Keys");
        QVERIFY(store->CreateTree(tree));
        QVERIFY(store->InsertPerson(tree, person("abc", "ROOT", "One")));
        QCOMPARE(store->InsertPerson(tree, person("ABC", "ROOT", "Two")).error().code(),
                 ErrorCode::Taken);
        QVERIFY(store->InsertPerson(tree, person("äbc", "ROOT", "Three")));
        QVERIFY(store->InsertPerson(tree, person("ÄBC", "ROOT", "Four")));
        QCOMPARE(store->FindPerson(tree, QStringLiteral("ABC"))->Fname, QStringLiteral("One"));
        QCOMPARE(store->FindPerson(tree, QStringLiteral("ÄBC"))->Fname, QStringLiteral("Four"));
        // After a refused insert the store goes on working (the server's transaction ended).
        PersonRecord changed = person("abc", "ROOT", "Uno");
        QVERIFY(store->UpdatePerson(tree, QStringLiteral("ABC"), changed));
        QCOMPARE(store->FindPerson(tree, QStringLiteral("abc"))->Fname, QStringLiteral("Uno"));
        QVERIFY(store->DeletePerson(tree, QStringLiteral("Abc")));
        QCOMPARE(store->FindPerson(tree, QStringLiteral("abc")).error().code(), ErrorCode::Missing);
        QCOMPARE(store->ReadTree(tree)->size(), 2);
    }

    // Names and values that would break a statement built from text are kept exactly.
    void hostileNamesAndValues_data() { engines(); }
    void hostileNamesAndValues()
    {
        if (onServer())
            VT_REQUIRE_SERVER(*m_server);
        auto store = open();
        QVERIFY(store);
        const QStringList names{QStringLiteral("a\"; DROP TABLE main; --"),
                                QStringLiteral("O'Brien's \\ tree"),
                                QStringLiteral("家族 🌳 Ünïcödé")};
        const QString longText(10000, QChar(u'ß'));
        for (const QString &name : names) {
            QVERIFY2(store->CreateTree(name), qPrintable(name));
            PersonRecord r = person(QStringLiteral("K'\"; DROP TABLE main; --"), "ROOT", longText);
            r.Notes = QStringLiteral("'); DELETE FROM \"Example\"; --\r\n\t$1 ? :c0 %s");
            r.Sname = QStringLiteral("😀 Doe");
            QVERIFY2(store->InsertPerson(name, r), qPrintable(name));
            const Result<PersonRecord> back = store->FindPerson(name, r.ID);
            QVERIFY2(back, qPrintable(back.error().text()));
            QCOMPARE(*back, r);
        }
        QCOMPARE(store->ListTrees().size(), 4);
        QCOMPARE(store->ReadTree(QStringLiteral("Example"))->size(), ExampleTreeRows().size());
        for (const QString &name : names)
            QVERIFY(store->DeleteTree(name));
        QCOMPARE(store->ListTrees(), QStringList{"Example"});
    }

    // The fast read of a whole tree (what opening a tree does) gives the rows exactly as they
    // were stored and in the order they were added, also values with tabs, line breaks,
    // backslashes and text that looks like the server's escapes.
    void wholeTreeReadsAsStored_data() { engines(); }
    void wholeTreeReadsAsStored()
    {
        if (onServer())
            VT_REQUIRE_SERVER(*m_server);
        auto store = open();
        QVERIFY(store);
        const QString tree = QStringLiteral("Scan \\ \"me\"");
        QVERIFY(store->CreateTree(tree));
        QList<PersonRecord> rows;
        const QStringList values{QStringLiteral("tab\there"),
                                 QStringLiteral("line\nbreak\r\n"),
                                 QStringLiteral("back\\slash \\N \\t \\x41 \\101"),
                                 QStringLiteral("\\N"),
                                 QStringLiteral("Ünï 🌳 家族"),
                                 QString()};
        for (int i = 0; i < 30; ++i) {
            PersonRecord r =
                person(QStringLiteral("K%1").arg(29 - i), "ROOT", values[i % values.size()]);
            r.Notes = values[(i + 1) % values.size()] + QString(i * 50, QChar(u'x'));
            rows << r;
            QVERIFY(store->InsertPerson(tree, r));
        }
        // A changed row keeps its place.
        rows[3].Sname = QStringLiteral("Changed\t");
        QVERIFY(store->UpdatePerson(tree, rows[3].ID, rows[3]));
        QList<PersonRecord> scanned;
        QVERIFY(store->ScanTree(tree, [&scanned](const PersonRowText &row) {
            PersonRecord r;
            for (int c = 0; c < PersonRowText::kColumns; ++c)
                ColumnText(r, c) = QString::fromUtf8(row.data[c], row.size[c]);
            scanned << r;
        }));
        QCOMPARE(scanned, rows);
        QCOMPARE(*store->ReadTree(tree), rows);
        QCOMPARE(store->ScanTree(QStringLiteral("No such tree"), [](const PersonRowText &) {})
                     .error()
                     .code(),
                 ErrorCode::TreeMissing);
    }

    // A change made with the row as it was read is refused when another program changed or
    // deleted the row or the tree meanwhile.
    void changesOfAnotherProgramAreNotOverwritten_data() { engines(); }
    void changesOfAnotherProgramAreNotOverwritten()
    {
        if (onServer())
            VT_REQUIRE_SERVER(*m_server);
        auto mine = open();
        QVERIFY(mine);
        auto theirs = open(true);
        QVERIFY(theirs);
        const QString tree = QStringLiteral("Shared");
        QVERIFY(mine->CreateTree(tree));
        QVERIFY(mine->InsertPerson(tree, person("P1", "ROOT", "Pia")));
        QVERIFY(mine->InsertPerson(tree, person("P2", "ROOT", "Per")));
        const PersonRecord read1 = *mine->FindPerson(tree, QStringLiteral("P1"));
        const PersonRecord read2 = *mine->FindPerson(tree, QStringLiteral("P2"));
        QVERIFY(theirs->UpdatePerson(tree, QStringLiteral("P1"), person("P1", "ROOT", "Pia B")));
        QVERIFY(theirs->DeletePerson(tree, QStringLiteral("P2")));
        QCOMPARE(
            mine->UpdatePerson(tree, QStringLiteral("P1"), person("P1", "ROOT", "Mine"), &read1)
                .error()
                .code(),
            ErrorCode::ChangedElsewhere);
        QCOMPARE(mine->DeletePerson(tree, QStringLiteral("P2"), &read2).error().code(),
                 ErrorCode::Missing);
        QCOMPARE(mine->FindPerson(tree, QStringLiteral("P1"))->Fname, QStringLiteral("Pia B"));
        QVERIFY(theirs->DeleteTree(tree));
        QCOMPARE(mine->FindPerson(tree, QStringLiteral("P1")).error().code(),
                 ErrorCode::TreeMissing);
        QCOMPARE(mine->InsertPerson(tree, person("P3", "ROOT", "Pål")).error().code(),
                 ErrorCode::TreeMissing);
    }

    // One program writes at a time: a change waits for another program's write transaction
    // as long as the busy timeout, then gives up as busy, having changed nothing.
    void writersWaitForEachOther_data() { engines(); }
    void writersWaitForEachOther()
    {
        if (onServer())
            VT_REQUIRE_SERVER(*m_server);
        auto first = open();
        QVERIFY(first);
        auto second = std::make_unique<mDatabase>();
        second->SetBusyTimeout(150);
        if (onServer()) {
            second->SetServer(*ParseServerAddress(m_server->keywords(m_lastDatabase)));
        } else {
            second->BuildConnectionString(m_dir.filePath(m_lastDatabase) + QLatin1Char('/'));
        }
        QVERIFY(second->OpenDatabase());
        {
            NewTreeWriter writer(*first);
            QVERIFY(writer.Begin(QStringLiteral("Importing")));
            QVERIFY(writer.Add(person("I1", "ROOT", "Ida")));
            const Result<void> refused = second->CreateTree(QStringLiteral("Meanwhile"));
            QCOMPARE(refused.error().code(), ErrorCode::Busy);
            QVERIFY(writer.Commit());
        }
        QVERIFY(second->CreateTree(QStringLiteral("Meanwhile")));
        QCOMPARE(second->ListTrees(), (QStringList{"Example", "Importing", "Meanwhile"}));
        QCOMPARE(second->ReadTree(QStringLiteral("Importing"))->size(), 1);
    }

    // The server gone while the store is open: a change fails with one clear message and
    // changes nothing; once the server is back, opening again reaches it.
    void serverGoneAndBack()
    {
        VT_REQUIRE_SERVER(*m_server);
        auto store = openServer();
        QVERIFY(store);
        QVERIFY(store->InsertPerson(QStringLiteral("Example"), person("G1", "ROOT", "Gone")));
        QVERIFY(m_server->halt());
        const Result<void> failed =
            store->InsertPerson(QStringLiteral("Example"), person("G2", "ROOT", "Lost"));
        QVERIFY(m_server->resume());
        QVERIFY2(failed.error().is(ErrorCode::Unreachable), qPrintable(failed.error().text()));
        QVERIFY2(failed.error().text().contains(QLatin1String("server")),
                 qPrintable(failed.error().text()));
        QVERIFY(store->OpenDatabase());
        QVERIFY(store->FindPerson(QStringLiteral("Example"), QStringLiteral("G1")));
        QCOMPARE(store->FindPerson(QStringLiteral("Example"), QStringLiteral("G2")).error().code(),
                 ErrorCode::Missing);
        QVERIFY(store->InsertPerson(QStringLiteral("Example"), person("G2", "ROOT", "Back")));
    }

    // A name the server would cut (over 63 bytes) is refused there with a message, never cut.
    void longNamesOnTheServer()
    {
        VT_REQUIRE_SERVER(*m_server);
        auto store = openServer();
        QVERIFY(store);
        const QString fits(63, QChar(u'x'));
        QVERIFY(store->CreateTree(fits));
        QCOMPARE(store->ListTrees().last(), fits);
        const Result<void> tooLong = store->CreateTree(fits + QLatin1Char('y'));
        QCOMPARE(tooLong.error().code(), ErrorCode::InvalidInput);
        QVERIFY(tooLong.error().text().contains(QLatin1String("63 bytes")));
        // 32 two-byte letters are 64 bytes.
        QCOMPARE(store->CreateTree(QString(32, QChar(u'é'))).error().code(),
                 ErrorCode::InvalidInput);
        QCOMPARE(store->RenameTree(fits, QString(64, QChar(u'z'))).error().code(),
                 ErrorCode::InvalidInput);
    }

    // Other tables of the database are not trees; a database without the program's tables is
    // not changed unless asked; tables of a newer version open read-only, with a notice.
    void theProgramsTablesOnTheServer()
    {
        VT_REQUIRE_SERVER(*m_server);
        const QString name = QStringLiteral("foreign%1").arg(++m_made);
        QCOMPARE(m_server->createDatabase(name), QString());
        QCOMPARE(m_server->exec(name, {QStringLiteral("CREATE TABLE public.\"Family\" (x int)")}),
                 QString());
        const ServerAddress address = *ParseServerAddress(m_server->keywords(name));
        mDatabase store;
        store.SetServer(address);
        QCOMPARE(store.OpenDatabase().error().code(), ErrorCode::Missing);
        QVERIFY(store.OpenError().text().contains(QLatin1String("no family trees")));
        store.SetCreateTables(true);
        QVERIFY(store.OpenDatabase());
        QCOMPARE(store.ListTrees(), QStringList{"Example"});
        QVERIFY(!store.TreeExists(QStringLiteral("Family")));
        QVERIFY(store.CreateTree(QStringLiteral("Family")));
        QVERIFY(store.OpenNotice().isEmpty());
        store.CloseDatabase();
        // Tables an older version made are marked as this version's at their owner's open.
        QCOMPARE(
            m_server->exec(name, {QStringLiteral("UPDATE velkintree.mainInfo SET version = 1")}),
            QString());
        QVERIFY(store.OpenDatabase());
        QVERIFY(!store.IsReadOnly());
        {
            QSqlQuery version(QSqlDatabase::database(store.ConnectionName(), false));
            QVERIFY(version.exec(QStringLiteral("SELECT version FROM mainInfo")));
            QVERIFY(version.next());
            QCOMPARE(version.value(0).toInt(), mDatabase::kServerSchemaVersion);
        }
        store.CloseDatabase();
        QCOMPARE(m_server->exec(name, {QStringLiteral("UPDATE velkintree.mainInfo SET version = "
                                                      "version + 1")}),
                 QString());
        QVERIFY(store.OpenDatabase());
        QVERIFY(store.IsReadOnly());
        QVERIFY(store.OpenNotice().contains(QLatin1String("newer version")));
        QCOMPARE(store.CreateTree(QStringLiteral("More")).error().code(), ErrorCode::ReadOnly);
        QCOMPARE(store.ListTrees(), (QStringList{"Example", "Family"}));
    }

    // A role that may only read opens the database read-only; an unknown database or user
    // is one clear message.
    void rightsAndReachOnTheServer()
    {
        VT_REQUIRE_SERVER(*m_server);
        auto owner = openServer();
        QVERIFY(owner);
        QCOMPARE(m_server->exec(
                     m_lastDatabase,
                     {QStringLiteral("CREATE ROLE reader%1 LOGIN").arg(m_made),
                      QStringLiteral("GRANT USAGE ON SCHEMA velkintree TO reader%1").arg(m_made),
                      QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA velkintree "
                                     "TO reader%1")
                          .arg(m_made)}),
                 QString());
        mDatabase reader;
        reader.SetServer(*ParseServerAddress(
            m_server->keywords(m_lastDatabase, QStringLiteral("reader%1").arg(m_made))));
        QVERIFY2(reader.OpenDatabase(), qPrintable(reader.OpenError().text()));
        QVERIFY(reader.IsReadOnly());
        QCOMPARE(reader.ReadTree(QStringLiteral("Example"))->size(), ExampleTreeRows().size());
        QCOMPARE(reader.InsertPerson(QStringLiteral("Example"), person("R1", "ROOT", "Rut"))
                     .error()
                     .code(),
                 ErrorCode::ReadOnly);

        mDatabase nowhere;
        nowhere.SetServer(*ParseServerAddress(m_server->keywords(QStringLiteral("nosuchdb"))));
        const Result<void> opened = nowhere.OpenDatabase();
        QCOMPARE(opened.error().code(), ErrorCode::Unreachable);
        QVERIFY2(opened.error().text().contains(QLatin1String("nosuchdb")),
                 qPrintable(opened.error().text()));
    }

    // Addresses in both of the server library's forms; a password is refused.
    void serverAddresses()
    {
        const Result<ServerAddress> url = ParseServerAddress(
            QStringLiteral("postgresql://anna@family.example:5433/trees?sslmode=verify-full"));
        QVERIFY(url);
        QCOMPARE(url->host, QStringLiteral("family.example"));
        QCOMPARE(url->port, QStringLiteral("5433"));
        QCOMPARE(url->database, QStringLiteral("trees"));
        QCOMPARE(url->user, QStringLiteral("anna"));
        QCOMPARE(url->DriverOptions(), QStringLiteral("sslmode='verify-full'"));
        QCOMPARE(url->Display(),
                 QStringLiteral("postgresql://anna@family.example:5433/trees (TLS: verify-full)"));
        const Result<ServerAddress> keywords = ParseServerAddress(
            QStringLiteral("host=/run/my sockets port=5432 dbname='my trees' user=bo"));
        QVERIFY(!keywords); // an unquoted value ends at the space
        const Result<ServerAddress> quoted = ParseServerAddress(
            QStringLiteral("host='/run/my sockets' dbname='it\\'s' user=bo sslmode=require"));
        QVERIFY2(quoted, qPrintable(quoted.error().text()));
        QCOMPARE(quoted->host, QStringLiteral("/run/my sockets"));
        QCOMPARE(quoted->database, QStringLiteral("it's"));
        const Result<ServerAddress> back = ParseServerAddress(quoted->Keywords());
        QVERIFY(back);
        QCOMPARE(back->host, quoted->host);
        QCOMPARE(back->database, quoted->database);
        QCOMPARE(back->settings, quoted->settings);
        const Result<ServerAddress> socket =
            ParseServerAddress(QStringLiteral("postgresql:///trees?host=/var/run/postgresql"));
        QVERIFY(socket);
        QCOMPARE(socket->host, QStringLiteral("/var/run/postgresql"));
        for (const QString &secret : {QStringLiteral("postgresql://anna:secret@host/trees"),
                                      QStringLiteral("host=h dbname=t password=secret"),
                                      QStringLiteral("postgresql://h/t?password=secret")}) {
            const Result<ServerAddress> refused = ParseServerAddress(secret);
            QCOMPARE(refused.error().code(), ErrorCode::InvalidInput);
            QVERIFY(refused.error().text().contains(QLatin1String("password")));
            QVERIFY(!refused.error().text().contains(QLatin1String("secret")));
        }
        QVERIFY(!ParseServerAddress(QStringLiteral("/home/anna/trees")));
        QVERIFY(!ParseServerAddress(QStringLiteral("postgresql://h:99999/t")));
        QVERIFY(!ParseServerAddress(QStringLiteral("nosuchsetting=1")));
    }

private:
    std::unique_ptr<mDatabase> openServer()
    {
        m_lastDatabase = QStringLiteral("db%1").arg(++m_made);
        if (!m_server->createDatabase(m_lastDatabase).isEmpty())
            return nullptr;
        auto store = std::make_unique<mDatabase>();
        store->SetServer(*ParseServerAddress(m_server->keywords(m_lastDatabase)));
        store->SetCreateTables(true);
        return store->OpenDatabase() ? std::move(store) : nullptr;
    }
};

QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
