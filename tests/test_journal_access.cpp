// Who may reach a journal and how: locations as libpq takes them (postgres://
// too, its own parameters, never a password), the limits every server
// connection gets, long locations cut in messages, the files made readable
// by their owner only, and the preferences carried over from before the
// organisation was named, without a password.

#include "records/RecordLocation.h"
#include "records/RecordStore.h"
#include "settings/ProgramName.h"
#include "ui/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr auto OwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto OwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The permission bits for user, group and others.
QFile::Permissions modeOf(const QString &path) {
    return QFile::permissions(path) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}
} // namespace

class TestJournalAccess : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void locations_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("says"); // empty: taken
        QTest::newRow("postgres://") << "postgres://lab@db.lab/ze23"
                                     << "";
        QTest::newRow("libpq's parameters")
            << "postgresql://lab@db.lab:5433/ze23?sslmode=verify-full&sslrootcert=/etc/ze23/"
               "ca.pem&sslcert=/home/lab/.postgresql/lab.crt&sslkey=/home/lab/.postgresql/"
               "lab.key&connect_timeout=10&application_name=стенд%202"
            << "";
        QTest::newRow("a service alone") << "postgresql://?service=ze23"
                                         << "";
        QTest::newRow("a service and a base") << "postgres:///ze23?service=ze23"
                                              << "";
        QTest::newRow("password in the address") << "postgresql://lab:secret@db.lab/ze23"
                                                 << "~/.pgpass";
        QTest::newRow("password as a parameter") << "postgres://lab@db.lab/ze23?password=secret"
                                                 << "PGPASSWORD";
        QTest::newRow("another parameter") << "postgresql://lab@db.lab/ze23?host=other"
                                           << "параметр «host»";
        QTest::newRow("sslmode unknown") << "postgresql://lab@db.lab/ze23?sslmode=maybe"
                                         << "sslmode может быть disable";
        QTest::newRow("timeout not a number") << "postgresql://lab@db.lab/ze23?connect_timeout=soon"
                                              << "connect_timeout";
        QTest::newRow("a parameter without value") << "postgresql://lab@db.lab/ze23?sslrootcert="
                                                   << "нет значения";
        QTest::newRow("a semicolon") << "postgresql://lab@db.lab/ze23?application_name=a;b"
                                     << "точки с запятой";
        QTest::newRow("no base, no service") << "postgres://lab@db.lab"
                                             << "postgresql://пользователь@сервер";
        QTest::newRow("blanks") << "   \t "
                                << "не указан ни файл журнала, ни сервер";
    }
    void locations() {
        QFETCH(QString, location);
        QFETCH(QString, says);
        QVERIFY(RecordLocation::isServer(location) || location.trimmed().isEmpty());
        const QString why = RecordLocation::malformed(location);
        QVERIFY2(why.isEmpty() == says.isEmpty() && why.contains(says), qPrintable(why));
        // Nothing shown or kept ever carries the password.
        QVERIFY(!RecordLocation::shown(location).contains("secret"));
        QVERIFY(!RecordLocation::withoutPassword(location).contains("secret"));
    }

    // Every server connection is limited; the location's own timeout wins.
    void connectionLimits_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("has");
        QTest::addColumn<QString>("hasNot");
        const QStringList limits{"keepalives=1",           "keepalives_idle=10",
                                 "keepalives_interval=5",  "keepalives_count=3",
                                 "tcp_user_timeout=20000", "options='-c statement_timeout=30000'"};
        QTest::newRow("plain") << "postgresql://lab@db.lab/ze23"
                               << QStringList(limits) + QStringList{"connect_timeout=5"} << "";
        QTest::newRow("own timeout and name")
            << "postgres://lab@db.lab/ze23?connect_timeout=12&application_name=O%27Brien%20%5C"
            << QStringList(limits) +
                   QStringList{"connect_timeout='12'", "application_name='O\\'Brien \\\\'"}
            << "connect_timeout=5";
        QTest::newRow("service") << "postgresql://?service=ze23&sslmode=verify-full"
                                 << QStringList(limits) +
                                        QStringList{"service='ze23'", "sslmode='verify-full'"}
                                 << "";
    }
    void connectionLimits() {
        QFETCH(QString, location);
        QFETCH(QStringList, has);
        QFETCH(QString, hasNot);
        QString why;
        {
            QSqlDatabase db = RecordLocation::addServer(location, "limits", &why);
            QVERIFY2(db.isValid(), qPrintable(why));
            const QStringList options = db.connectOptions().split(';');
            for (const QString &o : has)
                QVERIFY2(options.contains(o), qPrintable(o + " / " + db.connectOptions()));
            if (!hasNot.isEmpty())
                QVERIFY(!options.contains(hasNot));
            QVERIFY(db.password().isEmpty());
        }
        QSqlDatabase::removeDatabase("limits");
    }

    // A path pasted by mistake is echoed cut, never whole.
    void longLocationsAreCut() {
        const QString path = "/tmp/" + QString(100'000, 'x') + "/records.sqlite";
        const QString shown = RecordLocation::shown(path);
        QCOMPARE(shown, path.left(60) + "…" + path.right(60));
        QCOMPARE(RecordLocation::shown("/tmp/records.sqlite"), "/tmp/records.sqlite");
        RecordStore store;
        QString error;
        QVERIFY(!store.open(path, &error));
        QVERIFY2(error.size() < 400 && error.contains("…"), qPrintable(error.left(400)));
    }

    // A location of blanks opens nothing and makes no file.
    void blankLocationMakesNothing() {
        QTemporaryDir dir;
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        RecordStore store;
        QString error;
        const bool opened = store.open("   ", &error);
        QDir::setCurrent(here);
        QVERIFY(!opened);
        QVERIFY2(error.contains("не указан ни файл журнала, ни сервер"), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The journal (and so the bench's outbox) and the folders made for it
    // are their owner's alone; a folder that was there keeps its rights.
    void journalIsTheOwnersAlone() {
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), OwnerFolder | QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther);
        const QString path = dir.filePath("bench/ze23/records.sqlite");
        {
            RecordStore store;
            QString error;
            QVERIFY2(store.open(path, &error), qPrintable(error));
        }
        QCOMPARE(modeOf(path), OwnerFile);
        QCOMPARE(modeOf(dir.filePath("bench/ze23")), OwnerFolder);
        QCOMPARE(modeOf(dir.filePath("bench")), OwnerFolder);
        QVERIFY(modeOf(dir.path()) & QFile::ReadOther);
    }

    // The journal stays where it always was, whatever organisation names
    // the preferences' folder.
    void dataFolderKeepsItsPlace() {
        nameProgram();
        QVERIFY(!QCoreApplication::organizationName().isEmpty());
        QVERIFY(QSettings().fileName().contains(QCoreApplication::organizationName()));
        QCOMPARE(RecordStore::defaultPath(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     "/Серия ЗЭ-23/records.sqlite");
    }

    // Preferences kept before come over once, passwords left out of both
    // files; the new file is the owner's alone.
    void preferencesCarriedOverOnce() {
        QTemporaryDir dir;
        const QString before = dir.filePath("Unknown Organization/Серия ЗЭ-23.conf");
        const QString now = dir.filePath("ЗЭ-23/Серия ЗЭ-23.conf");
        {
            QSettings old(before, QSettings::NativeFormat);
            old.setValue("records/location", "postgresql://lab:secret@db.lab:5433/ze23");
            old.setValue("calibration/technician", "Петрова А. С.");
        }
        Preferences::carryOver(before, now);
        {
            QSettings carried(now, QSettings::NativeFormat);
            QCOMPARE(carried.value("records/location").toString(),
                     "postgresql://lab@db.lab:5433/ze23");
            QCOMPARE(carried.value("calibration/technician").toString(), "Петрова А. С.");
            carried.setValue("calibration/technician", "Иванов И. И.");
        }
        QCOMPARE(modeOf(now), OwnerFile);
        QCOMPARE(modeOf(dir.filePath("ЗЭ-23")), OwnerFolder);
        QFile old(before);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(!old.readAll().contains("secret"));
        Preferences::carryOver(before, now);
        QCOMPARE(QSettings(now, QSettings::NativeFormat).value("calibration/technician"),
                 "Иванов И. И.");
    }
};

QTEST_GUILESS_MAIN(TestJournalAccess)
#include "test_journal_access.moc"
