// ze23-cli's records and certificate over a journal made in a temporary
// folder: what each line prints and exits with, the JSON and CSV forms, and
// that listing a journal that is not there makes none; records verify on it
// whole and on copies changed behind its back.

#include "RecordSample.h"
#include "cli/BenchCli.h"
#include "records/Outbox.h"
#include "records/RecordChain.h"
#include "records/RecordStore.h"
#include "testsupport/BehindTheStore.h"
#include "testsupport/FakeFtDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
struct Cli {
    FakeFtDriver hardware, simulated;
    QString out, err;

    int run(const QString &line) { return run(line.split(' ', Qt::SkipEmptyParts)); }
    int run(const QStringList &arguments) {
        QStringList args{"ze23-cli"};
        args << arguments;
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        BenchCli cli(hardware, simulated, o, e, [](int) {});
        const int status = cli.run(args);
        o.flush();
        e.flush();
        return status;
    }
};

} // namespace

class TestCliRecords : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString journal_;
    QString bench_; // its bench's id

  private slots:
    // No 1 and 2 for instrument 23101, the second correcting the first; No 3
    // for 23102.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        journal_ = dir_.filePath("records.sqlite");
        RecordStore store;
        QVERIFY(store.open(journal_, nullptr));
        QVERIFY(store.add(sampleRecord(23101, "2026-12-08T09:15:00"), nullptr));
        CalibrationRecord correction = sampleRecord(23101, "2026-12-08T11:40:00");
        correction.corrects = 1;
        correction.gases = sampleGases();
        QVERIFY(store.add(correction, nullptr));
        CalibrationRecord other = sampleRecord(23102, "2026-12-09T08:05:00");
        other.outcome = CalibrationOutcome::Failed;
        other.nextDue.clear();
        QVERIFY(store.add(other, nullptr));
        bench_ = QString::fromStdString(store.bench());
        QCOMPARE(mkfifo(qPrintable(dir_.filePath("pipe")), 0600), 0);
        QFile empty(dir_.filePath("empty.sqlite"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }

    // {journal} is the journal above, {dir} the temporary folder.
    void statuses_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("saysNot");
        const QString has = "--records {journal} ";
        QTest::newRow("all") << has + "records" << 0 << "Настроен, годен (исправляет № 1)"
                             << "";
        QTest::newRow("journal named after")
            << "records --records {journal}" << 0 << "08.12.2026 09:15:00"
            << "";
        QTest::newRow("one instrument") << has + "records 23102" << 0 << "Не годен"
                                        << "23101";
        QTest::newRow("no such instrument")
            << has + "records 999" << 0 << "Записей нет об этих приборах"
            << "";
        QTest::newRow("no journal yet")
            << "--records {dir}/new/records.sqlite records" << 0 << "ещё не создан"
            << "";
        QTest::newRow("JSON") << has + "records 23102 --json" << 0 << "\"serial\":23102"
                              << "23101";
        QTest::newRow("CSV") << has + "records --csv" << 0
                             << "\"№\";\"Дата\";\"Прибор №\";\"Модель\";\"Блок датчика\";\"Итог\""
                             << "";
        QTest::newRow("serial not a number") << has + "records 23x" << 2 << "«23x» не подходит"
                                             << "";
        QTest::newRow("JSON and CSV") << has + "records --json --csv" << 2 << "либо"
                                      << "";
        QTest::newRow("CSV elsewhere") << "identify FT1 --csv" << 2 << "--csv"
                                       << "";
        // 23102 failed: due now whatever the days; 23101 is due next on 08.12.2027.
        QTest::newRow("due, failed first")
            << has + "records due --days 0" << 0 << "23102\tЗЭ11.2к\tзапись № 3\tсейчас: не годен"
            << "";
        QTest::newRow("due, far ahead")
            << has + "records due --days 36500" << 0 << "23101\tЗЭ11.2к\tзапись № 2\t08.12.2027"
            << "№ 1\t";
        QTest::newRow("due, JSON")
            << has + "records due 23102 --json" << 0 << "\"outcome\":\"failed\""
            << "23101";
        QTest::newRow("days not a number") << has + "records due --days x" << 2 << "--days"
                                           << "";
        QTest::newRow("days elsewhere") << has + "records --days 5" << 2 << "records due"
                                        << "";
        QTest::newRow("certificate")
            << has + "certificate 2 -o {dir}/c2.pdf" << 0 << "№ 2 записано в"
            << "";
        QTest::newRow("unknown record")
            << has + "certificate 99 -o {dir}/c99.pdf" << 1 << "записи № 99"
            << "";
        QTest::newRow("certificate, no journal")
            << "--records {dir}/none.sqlite certificate 1 -o {dir}/c.pdf" << 1
            << "журнала калибровок"
            << "";
        QTest::newRow("certificate over a pipe")
            << has + "certificate 2 -o {dir}/pipe" << 1 << "не обычный файл"
            << "";
        QTest::newRow("certificate without -o") << has + "certificate 2" << 2 << "-o FILE.pdf"
                                                << "";
        QTest::newRow("record not a number")
            << has + "certificate two -o {dir}/c.pdf" << 2 << "номер записи"
            << "";
        QTest::newRow("help") << "--help" << 0 << "ze23-cli certificate 17 -o"
                              << "";
        QTest::newRow("help of one command") << "help records" << 0 << "records due [SERIAL...]"
                                             << "cylinders add";
        QTest::newRow("verify") << has + "records verify" << 0
                                << "Журнал цел: 3 записи, каждая как записана."
                                << "";
        QTest::newRow("verify one instrument")
            << has + "records verify 23101" << 2 << "номера приборов не нужны"
            << "";
        QTest::newRow("verify, JSON") << has + "records verify --json" << 2 << "--json"
                                      << "";
        // SQLite would take an empty file for a new journal: reading makes none.
        QTest::newRow("verify, empty file")
            << "--records {dir}/empty.sqlite records verify" << 1 << "он пуст"
            << "Журнал цел";
        QTest::newRow("list, empty file")
            << "--records {dir}/empty.sqlite records" << 1 << "он пуст"
            << "";
        QTest::newRow("verify, no journal")
            << "--records {dir}/none.sqlite records verify" << 1 << "журнала калибровок"
            << "";
    }
    void statuses() {
        QFETCH(QString, line);
        QFETCH(int, status);
        QFETCH(QString, says);
        QFETCH(QString, saysNot);
        line.replace("{journal}", journal_).replace("{dir}", dir_.path());
        Cli cli;
        QCOMPARE(cli.run(line), status);
        const QString all = cli.out + cli.err;
        QVERIFY2(all.contains(says), qPrintable(all));
        QVERIFY2(saysNot.isEmpty() || !all.contains(saysNot), qPrintable(all));
        // Only the certificate asked for is written; no journal is made.
        QVERIFY(!QFile::exists(dir_.filePath("new")) &&
                !QFile::exists(dir_.filePath("none.sqlite")));
        QCOMPARE(QFileInfo(dir_.filePath("empty.sqlite")).size(), 0);
        if (status == 0 && line.contains(" -o ")) {
            QFile pdf(line.section(' ', -1));
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
        }
    }

    // The JSON carries the whole record: nested measurements, charts, points.
    void jsonHoldsEveryField() {
        Cli cli;
        QCOMPARE(cli.run("records 23101 --json --records " + journal_), 0);
        const QJsonArray records = QJsonDocument::fromJson(cli.out.toUtf8()).array();
        QCOMPARE(records.size(), 2);
        const QJsonObject first = records[0].toObject(), second = records[1].toObject();
        const CalibrationRecord sample = sampleRecord();
        QVERIFY(first["corrects"].isNull());
        QCOMPARE(second["corrects"].toInt(), 1);
        QCOMPARE(first["cylinder"]["number"].toString(), "ПГС-0417");
        QCOMPARE(first["versions"]["pump"].toInt(), 0x23);
        QCOMPARE(first["standPosition"].toInt(), 5);
        const QJsonArray measurements = first["measurements"].toArray();
        QCOMPARE(measurements.size(), qsizetype(sample.measurements.size()));
        const QJsonObject gas = measurements[1].toObject();
        QCOMPARE(gas["reading"].toInt(), 231);
        QCOMPARE(gas["phase"].toString(), "as-found");
        QVERIFY(gas["acceptedEarly"].toBool());
        const QJsonArray chart = gas["chart"].toArray();
        QCOMPARE(chart.size(), qsizetype(sample.measurements[1].chart.size()));
        QCOMPARE(chart[3].toArray()[1].toDouble(), sample.measurements[1].chart[3].value);
        QVERIFY(first["points"][1]["after"].isNull());
        QCOMPARE(first["settingsAfter"]["threshold2"].toInt(), 100);
        QCOMPARE(first["outcome"].toString(), "adjusted");
        QCOMPARE(first["hash"].toString().size(), 64);
        // The other gases' cylinders, where the record names any.
        QVERIFY(first["gases"].toArray().isEmpty());
        const QJsonObject threshold2 = second["gases"][1].toObject();
        QCOMPARE(threshold2["gas"].toString(), "threshold-2");
        QCOMPARE(threshold2["number"].toString(), "П2-7");
        QCOMPARE(threshold2["concentration"].toInt(), 100);
        QCOMPARE(threshold2["supplier"].toString(), "ООО «Мониторинг»");
    }

    // A copy of the journal changed with its triggers dropped, as another
    // program could.
    void verifyNamesTheChangedRecord_data() {
        const QString Register = "Реестр баллонов цел: 0 баллонов, каждый как внесён.";
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QString>("says");
        QTest::newRow("reading") << QStringList{"UPDATE measurements SET reading = 240 WHERE "
                                                "record = 2 AND seq = 1"}
                                 << "Запись № 2 изменена после записи\n" + Register;
        QTest::newRow("removed")
            << QStringList{"DELETE FROM measurements WHERE record = 2",
                           "DELETE FROM versions WHERE record = 2",
                           "DELETE FROM points WHERE record = 2",
                           "DELETE FROM settings_after WHERE record = 2",
                           "DELETE FROM records WHERE number = 2"}
            << QString("Перед записью № 3 недостаёт записи\nИз журнала удалены "
                       "записи рабочего места {bench}: до № 3 по его счёту в нём 2 "
                       "записи, а сохранено было 3");
        QTest::newRow("cylinder")
            << QStringList{"INSERT INTO cylinders (number, gas, component, concentration, "
                           "uncertainty, balance, supplier, certified, expiry, added) VALUES "
                           "('Б-1', 'CH4', 'methane', 250, 5, 'воздух', 'x', '2026-01-01', "
                           "'2027-01-01', '2026-12-08T10:00:00')"}
            << "Журнал цел: 3 записи, каждая как записана.\nБаллон № Б-1 изменён после "
               "внесения в реестр";
    }
    void verifyNamesTheChangedRecord() {
        QFETCH(QStringList, change);
        QFETCH(QString, says);
        const QString copy =
            dir_.filePath(QString("changed-%1.sqlite").arg(QTest::currentDataTag()));
        QVERIFY(QFile::copy(journal_, copy));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "changer");
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const char *t :
                 {"records", "versions", "measurements", "points", "settings_after"})
                QVERIFY(q.exec(QString("DROP TRIGGER %1_update_refused").arg(t)) &&
                        q.exec(QString("DROP TRIGGER %1_delete_refused").arg(t)));
            for (const QString &sql : change)
                QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        QSqlDatabase::removeDatabase("changer");
        Cli cli;
        QCOMPARE(cli.run("records verify --records " + copy), 1);
        // Then, where records are gone, how the journal stands.
        QVERIFY2(cli.out.startsWith(says.replace("{bench}", bench_) + "\n"), qPrintable(cli.out));
    }

    void csvHasOneRowEach() {
        Cli cli;
        QCOMPARE(cli.run("records --csv --records " + journal_), 0);
        const QStringList rows = cli.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 4);
        QVERIFY2(rows[2].startsWith("\"2\";") &&
                     rows[2].contains(";\"Настроен, годен (исправляет № 1)\";"),
                 qPrintable(rows[2]));
        QVERIFY2(rows[3].contains(";\"Не годен\";\"—\";"), qPrintable(rows[3]));
    }

    // One added, then each refusal; the list shows the one, and --expiring
    // only while it is near its end.
    // Journal locations the command line refuses before anything is opened
    // or made, with the reason in words; the password never echoed back, a
    // long location cut. postgres:// names a server, not a file "postgres:".
    void locationsRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const QString long_ = "/tmp/" + QString(100'000, 'x') + "/records.sqlite";
        QTest::newRow("password") << QStringList{"records", "--records",
                                                 "postgresql://lab:secret@127.0.0.1:1/ze23"}
                                  << 2 << "~/.pgpass";
        QTest::newRow("password as a parameter")
            << QStringList{"cylinders", "--records",
                           "postgres://lab@127.0.0.1:1/ze23?password=secret"}
            << 2 << "PGPASSWORD";
        QTest::newRow("blanks") << QStringList{"records", "verify", "--records", "   "} << 2
                                << "не указан ни файл журнала, ни сервер";
        QTest::newRow("another parameter")
            << QStringList{"records", "--records", "postgresql://lab@127.0.0.1:1/ze23?ssl=1"} << 2
            << "параметр «ssl»";
        QTest::newRow("postgres:// is a server")
            << QStringList{"records", "--records",
                           "postgres://lab@127.0.0.1:1/ze23?connect_timeout=1"}
            << 1 << "Не удалось открыть журнал калибровок postgres://lab@127.0.0.1:1/ze23";
        QTest::newRow("long path cut") << QStringList{"records", "verify", "--records", long_} << 1
                                       << long_.left(60) + "…" + long_.right(60);
        QTest::newRow("grant on a file")
            << QStringList{"journal", "grant", "--records", "records.sqlite"} << 2
            << "укажите сервер журнала";
        QTest::newRow("journal, another command")
            << QStringList{"journal", "revoke", "--records", "postgresql://lab@127.0.0.1:1/ze23"}
            << 2 << "есть journal grant и journal new-bench";
        QTest::newRow("new bench on a server")
            << QStringList{"journal", "new-bench", "--records", "postgresql://lab@127.0.0.1:1/ze23"}
            << 2 << "а не журналу на сервере";
    }
    void locationsRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        QTemporaryDir here;
        const QString was = QDir::currentPath();
        QVERIFY(QDir::setCurrent(here.path()));
        Cli cli;
        const int ran = cli.run(arguments);
        QDir::setCurrent(was);
        QCOMPARE(ran, status);
        const QString all = cli.out + cli.err;
        QVERIFY2(all.contains(says) && !all.contains("secret") && all.size() < 1000,
                 qPrintable(all.left(1000)));
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
    }

    void cylindersAddAndList_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says"); // part of the output or the error
        const QDate today = QDate::currentDate();
        const QString expiry = today.addDays(20).toString(Qt::ISODate);
        const QStringList add{
            "cylinders",   "add",        "ГСО 10-123",      "--gas",      "CH4 в воздухе",
            "--component", "methane",    "--concentration", "2,50",       "--uncertainty",
            "0,05",        "--balance",  "воздух",          "--supplier", "ООО «Мониторинг»",
            "--certified", "2026-06-01", "--expiry",        expiry};
        const auto with = [&](const QString &option, const QString &value) {
            QStringList a = add;
            a[a.indexOf(option) + 1] = value;
            return a;
        };
        QTest::newRow("none yet") << QStringList{"cylinders"} << 0 << "В реестре баллонов нет";
        QTest::newRow("added") << add << 0 << "Баллон № ГСО 10-123 внесён в реестр";
        QTest::newRow("listed")
            << QStringList{"cylinders"} << 0
            << "ГСО 10-123\tCH4 в воздухе\tметан\t2,50 % ± 0,05 %\tвоздух\tООО «Мониторинг»";
        QTest::newRow("expiring within 30 days")
            << QStringList{"cylinders", "--expiring", "30", "--json"} << 0
            << "\"number\":\"ГСО 10-123\"";
        QTest::newRow("not within 10 days") << QStringList{"cylinders", "--expiring", "10"} << 0
                                            << "Баллонов с истекающим сроком нет";
        QTest::newRow("number once only") << add << 1 << "в реестре уже есть";
        QTest::newRow("concentration with three decimals")
            << with("--concentration", "2,505") << 1 << "«2,505» не подходит";
        QTest::newRow("unknown component") << with("--component", "argon") << 1 << "(«argon»)";
        QTest::newRow("balance missing")
            << add.mid(0, add.indexOf("--balance")) + add.mid(add.indexOf("--supplier")) << 2
            << "не указан --balance";
        QTest::newRow("gas for add only")
            << QStringList{"cylinders", "--gas", "CH4"} << 2 << "только для cylinders add";
    }
    void cylindersAddAndList() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        Cli cli;
        QCOMPARE(cli.run(arguments + QStringList{"--records", dir_.filePath("cylinders.sqlite")}),
                 status);
        QVERIFY2((cli.out + cli.err).contains(says), qPrintable(cli.out + cli.err));
    }

    // A shared journal held against the bench's own copy: the newest record
    // taken out of the journal, which its check sums cannot show, is named;
    // a record still waiting on the bench is not expected there.
    void verifyAgainstTheBench() {
        const QString bench = dir_.filePath("bench.sqlite"),
                      shared = dir_.filePath("shared.sqlite");
        {
            RecordStore own, journal;
            QVERIFY(own.open(bench, nullptr) && journal.open(shared, nullptr));
            for (int serial : {23101, 23102, 23103})
                QVERIFY(own.add(sampleRecord(serial), nullptr));
            QCOMPARE(Outbox(own).send(journal).sent.size(), std::size_t(3));
            QVERIFY(own.add(sampleRecord(23104), nullptr)); // not sent yet
        }
        const QString line = "--records " + shared + " records verify --against " + bench;
        Cli cli;
        QCOMPARE(cli.run(line), 0);
        QVERIFY2(cli.out.contains("совпадают запись за записью"), qPrintable(cli.out + cli.err));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "behind");
            db.setDatabaseName(shared);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("DROP TRIGGER records_delete_refused"));
            QVERIFY(q.exec("DELETE FROM records WHERE number = 3"));
        }
        QSqlDatabase::removeDatabase("behind");
        QCOMPARE(cli.run(line), 1);
        // The chain alone finds nothing wrong: the newest record went.
        QVERIFY2(cli.out.contains("Журнал цел: 2 записи"), qPrintable(cli.out));
        QVERIFY2(cli.out.contains("-3 (№ 3) есть на рабочем месте, а в журнале её нет"),
                 qPrintable(cli.out));
        QVERIFY(!cli.out.contains("-4"));

        // Taken out of the bench's own journal after it was sent, neither
        // its number nor the newest's (which this computer remembers) is
        // given again: the bench's next record shows the gap.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "behind");
            db.setDatabaseName(bench);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("DROP TRIGGER records_delete_refused"));
            QVERIFY(q.exec("DELETE FROM records WHERE number = 4") &&
                    q.exec("DELETE FROM records WHERE number = 3"));
        }
        QSqlDatabase::removeDatabase("behind");
        RecordStore own;
        QVERIFY(own.open(bench, nullptr));
        const std::optional<std::int64_t> next = own.add(sampleRecord(23105), nullptr);
        QVERIFY(next);
        QCOMPARE(own.find(*next)->benchNumber, 5);
        QCOMPARE(own.verify().finding, ChainCheck::Finding::Missing);
    }

    // The newest records taken out of a journal with its triggers dropped:
    // the check sums alone see nothing, but this computer remembers the
    // bench's newest, so verify names them and fails, and the bench never
    // gives their numbers again.
    void recordsTakenOutShowAndTheirNumbersStayTaken_data() {
        QTest::addColumn<int>("from"); // the journal's number from which they go
        QTest::addColumn<QString>("says");
        QTest::newRow("newest") << 3
                                << "Из журнала удалена запись рабочего места {bench} № 3 по его "
                                   "счёту";
        QTest::newRow("two newest") << 2
                                    << "Из журнала удалены записи рабочего места {bench} с № 2 "
                                       "по № 3 по его счёту";
    }
    void recordsTakenOutShowAndTheirNumbersStayTaken() {
        QFETCH(int, from);
        QFETCH(QString, says);
        says.replace("{bench}", bench_);
        const QString copy = dir_.filePath(QString("taken-out-%1.sqlite").arg(from));
        QVERIFY(QFile::copy(journal_, copy));
        QStringList out;
        for (const char *t : {"records", "versions", "measurements", "points", "settings_after"})
            out << QString("DROP TRIGGER %1_delete_refused").arg(t);
        for (const char *t : {"versions", "measurements", "points", "settings_after"})
            out << QString("DELETE FROM %1 WHERE record >= %2").arg(t).arg(from);
        out << QString("DELETE FROM records WHERE number >= %1").arg(from);
        QVERIFY(behind(copy, out));
        Cli cli;
        QCOMPARE(cli.run("records verify --records " + copy), 1);
        QVERIFY2(cli.out.startsWith(QString("Журнал цел: %1 ").arg(from - 1)) &&
                     cli.out.contains(says + "\n") &&
                     cli.out.contains("ze23-cli journal new-bench --records " + copy),
                 qPrintable(cli.out));
        RecordStore store;
        QVERIFY(store.open(copy, nullptr));
        const std::optional<std::int64_t> next = store.add(sampleRecord(23103), nullptr);
        QVERIFY(next);
        QCOMPARE(store.find(*next)->benchNumber, 4);
    }

    // A journal put back from a backup, or copied from another computer:
    // verify says so and how to go on; journal new-bench gives the journal a
    // new bench id, its records staying as they are.
    void journalPutBackOrCopiedTakesANewBench() {
        const QString bench = dir_.filePath("put-back.sqlite"),
                      backup = dir_.filePath("put-back-backup.sqlite");
        std::string was;
        {
            RecordStore store;
            QVERIFY(store.open(bench, nullptr));
            was = store.bench();
            QVERIFY(store.add(sampleRecord(23101), nullptr));
            QVERIFY(QFile::copy(bench, backup));
            QVERIFY(store.add(sampleRecord(23102), nullptr));
        }
        QVERIFY(QFile::remove(bench) && QFile::copy(backup, bench));
        Cli cli;
        QCOMPARE(cli.run("records verify --records " + bench), 1);
        QVERIFY2(cli.out.contains("восстановлен из резервной копии") &&
                     cli.out.contains("ze23-cli journal new-bench --records " + bench),
                 qPrintable(cli.out));
        QCOMPARE(cli.run("journal new-bench --records " + bench), 0);
        QVERIFY2(cli.out.contains("новые записи идут под номером рабочего места") &&
                     cli.out.contains("(был " + QString::fromStdString(was) + ")"),
                 qPrintable(cli.out));
        {
            RecordStore store;
            QVERIFY(store.open(bench, nullptr));
            QVERIFY(store.bench() != was);
            QVERIFY(!store.standing().doubtful());
            QCOMPARE(store.list().size(), std::size_t(1));
            const std::optional<std::int64_t> next = store.add(sampleRecord(23103), nullptr);
            QVERIFY(next);
            QCOMPARE(store.find(*next)->benchNumber, 1);
        }
        // The record taken out stays named; the journal is its bench's own again.
        QCOMPARE(cli.run("records verify --records " + bench), 1);
        QVERIFY2(cli.out.contains("удалена запись рабочего места " + QString::fromStdString(was)) &&
                     !cli.out.contains("journal new-bench"),
                 qPrintable(cli.out));

        // Its newest row naming another computer: a copy, said so; nothing fails.
        const QString copy = dir_.filePath("copied.sqlite");
        {
            RecordStore store;
            QVERIFY(store.open(copy, nullptr));
            QVERIFY(store.add(sampleRecord(23101), nullptr));
        }
        QVERIFY(behind(copy, {"INSERT INTO this_bench (seq, id, machine, since) SELECT max(seq) + "
                              "1, (SELECT id FROM this_bench ORDER BY seq DESC LIMIT 1), "
                              "'ffffffffffffffff', '2026-12-09T10:00:00Z' FROM this_bench"}));
        QCOMPARE(cli.run("records verify --records " + copy), 0);
        QVERIFY2(cli.out.contains("ведётся на другом компьютере") &&
                     cli.out.contains("journal new-bench"),
                 qPrintable(cli.out));
        QCOMPARE(cli.run("journal new-bench --records " + copy), 0);
        QCOMPARE(cli.run("records verify --records " + copy), 0);
        QCOMPARE(cli.out, "Журнал цел: 1 запись, каждая как записана.\nРеестр баллонов цел: 0 "
                          "баллонов, каждый как внесён.\n");
        QCOMPARE(cli.run("journal new-bench --records " + dir_.filePath("none.sqlite")), 1);
        QVERIFY2(cli.err.contains("нет"), qPrintable(cli.err));
        QVERIFY(!QFile::exists(dir_.filePath("none.sqlite")));
    }
};

QTEST_MAIN(TestCliRecords)
#include "test_cli_records.moc"
