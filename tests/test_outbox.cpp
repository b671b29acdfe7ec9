// The outbox: benches that keep their records in their own journals and send
// them to the journal's server. Without a server: a server that does not
// answer (a closed loopback port) leaves the records waiting, counted, read
// from the bench with a note and known by the bench's id; the windows say so.
// With the server ZE23_TEST_PG names (scripts/pg-test.sh, which also gives the
// commands that stop and start it): two benches writing through an outage, a
// lost answer, and the sender's own thread.

#include "RecordSample.h"
#include "records/JournalRoles.h"
#include "records/Outbox.h"
#include "records/OutboxSender.h"
#include "records/RecordLocation.h"
#include "records/RecordStore.h"
#include "records/RecordTexts.h"
#include "testsupport/WindowHarness.h"
#include "ui/CalibrationHandler.h"
#include "ui/WorkshopHandler.h"
#include "workshop/CalibrationRun.h"
#include "workshop/CalibrationWindow.h"
#include "workshop/JournalLocationDialog.h"
#include "workshop/JournalReader.h"
#include "workshop/JournalWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QUrl>
#include <optional>

#include <map>
#include <memory>

namespace {
// Nothing listens on port 1 of the loopback: the connection is refused at once.
const QString Closed = "postgresql://ze23@127.0.0.1:1/ze23";

bool shell(const char *variable) {
    return QProcess::execute("sh", {"-c", qEnvironmentVariable(variable)}) == 0;
}

// One sending as the sender makes it after a failure: on a new connection.
Outbox::Pass sendTo(const QString &server, RecordStore &bench) {
    RecordStore there;
    QString why;
    if (!there.open(server, &why)) {
        Outbox::Pass failed;
        failed.error = why;
        failed.waiting = Outbox(bench).waiting(&why).value_or(-1);
        return failed;
    }
    return Outbox(bench).send(there);
}

// The spy's n-th signal, which the sender's thread may have sent already.
bool heard(QSignalSpy &spy, int n) {
    while (spy.size() < n)
        if (!spy.wait())
            return false;
    return true;
}

bool run(const QString &connection, const QString &statement) {
    QSqlQuery q(QSqlDatabase::database(connection));
    if (q.exec(statement))
        return true;
    qWarning() << statement << q.lastError().text();
    return false;
}
} // namespace

class TestOutbox : public QObject, WindowHarness {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString server; // a database of its own on ZE23_TEST_PG's server
    QString benchPath(const char *name) const { return dir->filePath(name); }

    // A database of its own, made by the owner (ZE23_TEST_PG_OWNER, or
    // ZE23_TEST_PG's login) with the journal's roles; `server` names it as
    // ZE23_TEST_PG's login, a bench's technician, sees it (empty: skipped).
    void needServer() {
        server.clear();
        if (qEnvironmentVariableIsEmpty("ZE23_TEST_PG"))
            QSKIP("ZE23_TEST_PG не задан: отправка на PostgreSQL не проверяется");
        QUrl owner(qEnvironmentVariable(qEnvironmentVariableIsEmpty("ZE23_TEST_PG_OWNER")
                                            ? "ZE23_TEST_PG"
                                            : "ZE23_TEST_PG_OWNER"));
        QUrl technician(qEnvironmentVariable("ZE23_TEST_PG"));
        const QString name = QString("ze23outbox%1").arg(QCoreApplication::applicationPid());
        {
            RecordStore admin;
            QVERIFY(admin.open(owner.toString(), nullptr));
            run(admin.connectionName(), "DROP DATABASE IF EXISTS " + name);
            QVERIFY(run(admin.connectionName(), "CREATE DATABASE " + name));
        }
        owner.setPath("/" + name);
        {
            RecordStore made;
            QString why;
            QVERIFY2(made.open(owner.toString(), &why), qPrintable(why));
            QSqlDatabase db = QSqlDatabase::database(made.connectionName());
            QVERIFY2(JournalRoles::grant(db, &why), qPrintable(why));
        }
        technician.setPath("/" + name);
        server = technician.toString();
    }

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        QSettings().clear();
        dir = std::make_unique<QTemporaryDir>();
        messages.clear();
    }
    void cleanup() { form.reset(); }

    void numbersAndCounts_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("bench");
        QTest::addColumn<QString>("shown");
        QTest::newRow("в журнале") << qint64(12) << "a1b2c3d4e5f6"
                                   << "12";
        QTest::newRow("до номеров мест") << qint64(3) << ""
                                         << "3";
        QTest::newRow("ещё не отправлена") << qint64(0) << "a1b2c3d4e5f6"
                                           << "a1b2c3d4e5f6-7";
    }
    void numbersAndCounts() {
        QFETCH(qint64, number);
        QFETCH(QString, bench);
        QFETCH(QString, shown);
        CalibrationRecord r;
        r.number = number;
        r.bench = bench.toStdString();
        r.benchNumber = 7;
        QCOMPARE(RecordTexts::recordNumber(r), shown);
        const std::map<long long, QString> counts{
            {1, "1 запись"},   {3, "3 записи"},      {5, "5 записей"},   {11, "11 записей"},
            {21, "21 запись"}, {112, "112 записей"}, {104, "104 записи"}};
        for (const auto &[n, text] : counts)
            QCOMPARE(RecordTexts::recordCount(n), text);
    }

    void malformedLocationsAreNamed_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("good");
        QTest::newRow("файл") << "records.sqlite" << true;
        QTest::newRow("сервер") << "postgresql://lab@db.lab:5433/ze23" << true;
        QTest::newRow("с паролем") << "postgresql://lab:secret@db.lab:5433/ze23" << false;
        QTest::newRow("пусто") << "  " << false;
        QTest::newRow("папка") << "/tmp" << false;
        QTest::newRow("без пользователя") << "postgresql://db.lab/ze23" << false;
        QTest::newRow("без базы") << "postgresql://lab@db.lab" << false;
        QTest::newRow("с чужим параметром") << "postgresql://lab@db.lab/ze23?ssl=1" << false;
        QTest::newRow("с параметром libpq")
            << "postgresql://lab@db.lab/ze23?sslmode=require" << true;
    }
    void malformedLocationsAreNamed() {
        QFETCH(QString, location);
        QFETCH(bool, good);
        QCOMPARE(RecordLocation::malformed(location).isEmpty(), good);
    }

    // The server does not answer: the records wait on the bench, are read
    // from there and go by the bench's id.
    void unansweredServerKeepsRecordsOnTheBench() {
        RecordStore bench;
        QVERIFY(bench.open(benchPath("bench.sqlite"), nullptr));
        for (int serial : {23101, 23102})
            QVERIFY(bench.add(sampleRecord(serial), nullptr));
        const Outbox::Pass pass = sendTo(Closed, bench);
        QVERIFY(!pass.error.isEmpty());
        QVERIFY(pass.sent.empty());
        QCOMPARE(pass.waiting, 2);

        JournalReader reader;
        reader.setLocation(Closed, benchPath("bench.sqlite"));
        // A server is read in the reader's thread; its answer comes on this one.
        std::optional<JournalReader::Read> answer;
        reader.list([&answer](JournalReader::Read read) { answer = std::move(read); });
        QVERIFY(reader.waiting() && !answer);
        QVERIFY(QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000));
        QVERIFY(!reader.waiting());
        const JournalReader::Read &read = *answer;
        QCOMPARE(read.note, JournalReader::serverAwayNote());
        QVERIFY(read.error.isEmpty());
        QCOMPARE(read.records.size(), std::size_t(2));
        QCOMPARE(RecordTexts::recordNumber(read.records[1]),
                 QString::fromStdString(bench.bench()) + "-2");

        OutboxSender sender(benchPath("bench.sqlite"), Closed);
        QSignalSpy counted(&sender, &OutboxSender::counted);
        QSignalSpy ended(&sender, &OutboxSender::passEnded);
        QVERIFY(heard(ended, 1));
        QCOMPARE(ended.first().at(0).toBool(), false);
        QCOMPARE(counted.last().at(0).toLongLong(), 2);
    }

    // The windows: the count, the note, the outcome's place, the location.
    void windowsSayWhereRecordsAre() {
        startWindow({});
        CalibrationHandler &handler = *form->calibration();
        handler.setOutboxPath(benchPath("bench.sqlite"));
        handler.setRecordsPath(Closed);
        QVERIFY(handler.outbox());
        QSignalSpy ended(handler.outbox(), &OutboxSender::passEnded);
        QVERIFY(heard(ended, 1));

        CalibrationRecord finished = sampleRecord(23101);
        emit handler.run().finished({finished});
        QVERIFY(messages.errors.isEmpty());
        const QString outcome = handler.window()->outcomeLabel->text();
        QVERIFY2(outcome.contains("Запись сохранена на этом рабочем месте (") &&
                     outcome.contains("-1), будет отправлена на сервер, когда он ответит"),
                 qPrintable(outcome));
        QVERIFY(handler.window()->certificateButton->isEnabled());
        QVERIFY(heard(ended, 2));
        QCoreApplication::processEvents(); // what the sender told before it ended
        QCOMPARE(handler.window()->outboxLabel->text(), "Ждут отправки на сервер: 1 запись");
        QCOMPARE(handler.window()->outboxLabel->palette().color(QPalette::WindowText),
                 QColor(0xC0, 0, 0));
        handler.window()->showSent(1, 12);
        QVERIFY(handler.window()->outcomeLabel->text().endsWith("\nЗапись № 12 на сервере."));

        handler.openJournal(0);
        JournalWindow &journal = *handler.journal();
        QCOMPARE(journal.outboxLabel->text(), "Ждут отправки на сервер: 1 запись");
        QTRY_VERIFY(journal.statusLabel->text().startsWith(JournalReader::serverAwayNote()));
        QVERIFY(journal.recordsTable->item(0, 0)->text().endsWith("-1"));

        // A location that is not one changes nothing; a server's password stays off the screen.
        JournalLocationDialog &location = *form->workshop()->locationDialog();
        const auto choose = [&](const QString &where) {
            journal.recordsLocationButton->click();
            QVERIFY(location.isVisible());
            location.recordsLocationEdit->setText(where);
            location.okButton->click();
        };
        choose("postgresql://db.lab/ze23");
        QCOMPARE(messages.errors.size(), 1);
        QVERIFY(messages.errors[0].contains("postgresql://пользователь@сервер"));
        QVERIFY(location.isVisible());
        location.reject();
        QCOMPARE(handler.recordsPath(), Closed);
        QVERIFY(!QSettings().contains("records/location"));
        // A password typed in is refused with where it goes instead.
        choose("postgresql://lab:secret@127.0.0.1:1/ze23");
        QCOMPARE(messages.errors.size(), 2);
        QVERIFY2(messages.errors[1].contains("~/.pgpass") &&
                     messages.errors[1].contains("PGPASSWORD") &&
                     !messages.errors[1].contains("secret"),
                 qPrintable(messages.errors[1]));
        location.reject();
        QCOMPARE(handler.recordsPath(), Closed);
        QVERIFY(!QSettings().contains("records/location"));
        choose("postgres://lab@127.0.0.1:1/ze23?sslmode=disable");
        QCOMPARE(handler.recordsPath(), "postgres://lab@127.0.0.1:1/ze23?sslmode=disable");
        QCOMPARE(JournalLocationDialog::remembered(), handler.recordsPath());
        QCOMPARE(journal.recordsLocationLabel->text(),
                 "Журнал: postgres://lab@127.0.0.1:1/ze23?sslmode=disable");
        choose("postgresql://lab@127.0.0.1:1/ze23");
        QCOMPARE(handler.recordsPath(), "postgresql://lab@127.0.0.1:1/ze23");
        QCOMPARE(journal.recordsLocationLabel->text(), "Журнал: postgresql://lab@127.0.0.1:1/ze23");
        choose(benchPath("other.sqlite"));
        QCOMPARE(handler.recordsPath(), benchPath("other.sqlite"));
        QVERIFY(!handler.outbox());
        QCOMPARE(journal.outboxLabel->text(), QString());
    }

    // A bench's journal copied from another computer: the window says so
    // where the journal is opened, once, and offers a new bench id. Taken, the
    // next record goes under it to be sent; refused, it is kept all the same,
    // held back from the server, and the window says so.
    void aCopiedJournalIsSaidSoInTheWindow_data() {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("new id taken") << true << "будет отправлена на сервер, когда он ответит";
        QTest::newRow("refused") << false << "на сервер не отправляются";
    }
    void aCopiedJournalIsSaidSoInTheWindow() {
        QFETCH(bool, accepted);
        QFETCH(QString, outcome);
        const QString file = benchPath("bench.sqlite");
        std::string copied;
        {
            RecordStore made;
            QVERIFY(made.open(file, nullptr));
            QVERIFY(made.add(sampleRecord(23101), nullptr));
            copied = made.bench();
            QVERIFY(run(made.connectionName(),
                        "INSERT INTO this_bench (seq, id, machine, since) SELECT max(seq) + 1, "
                        "(SELECT id FROM this_bench ORDER BY seq DESC LIMIT 1), "
                        "'ffffffffffffffff', '2026-12-09T10:00:00Z' FROM this_bench"));
        }
        startWindow({});
        messages.answer = accepted;
        CalibrationHandler &handler = *form->calibration();
        handler.setOutboxPath(file);
        handler.setRecordsPath(Closed);
        handler.openJournal(0);
        handler.openJournal(0);
        QCOMPARE(messages.questions.size(), 1);
        QVERIFY2(messages.questions[0].contains("ведётся на другом компьютере") &&
                     messages.questions[0].contains("Завести этому рабочему месту новый номер?"),
                 qPrintable(messages.questions[0]));
        QCOMPARE(messages.informations.size(), accepted ? 1 : 0);
        QVERIFY(messages.errors.isEmpty());

        emit handler.run().finished({sampleRecord(23102)});
        const QString shown = handler.window()->outcomeLabel->text();
        QVERIFY2(shown.contains(outcome), qPrintable(shown));
        RecordStore bench;
        QVERIFY(bench.open(file, nullptr));
        const std::vector<CalibrationRecord> kept = bench.list();
        QCOMPARE(kept.size(), std::size_t(2));
        QCOMPARE(kept[0].bench, copied);
        QCOMPARE(kept[1].bench == copied, !accepted);
        QCOMPARE(kept[1].benchNumber, accepted ? 1 : 2);
        QString why;
        // The first record, from before the copy, waits either way; the new
        // one only under a new id.
        QCOMPARE(Outbox(bench).waiting(&why), std::optional<std::int64_t>(accepted ? 2 : 1));
    }

    // Two benches write into one server, which goes away in the middle and
    // comes back; a correction kept meanwhile names the server's number.
    void twoBenchesThroughAnOutage() {
        needServer();
        if (server.isEmpty())
            return;
        RecordStore a, b;
        QVERIFY(a.open(benchPath("a.sqlite"), nullptr));
        QVERIFY(b.open(benchPath("b.sqlite"), nullptr));
        QVERIFY(b.add(sampleRecord(23201), nullptr));
        const auto first = a.add(sampleRecord(23101), nullptr);
        QVERIFY(first);
        QCOMPARE(sendTo(server, b).sent.size(), std::size_t(1));
        const Outbox::Pass before = sendTo(server, a);
        QCOMPARE(before.error, QString());
        QCOMPARE(before.sent.size(), std::size_t(1));
        const std::int64_t firstThere = before.sent[0].second;
        QVERIFY(firstThere != *first);

        QVERIFY(shell("ZE23_TEST_PG_STOP"));
        CalibrationRecord correction = sampleRecord(23101, "2026-12-09T09:00:00");
        correction.corrects = *first;
        QVERIFY(a.add(correction, nullptr));
        QVERIFY(a.add(sampleRecord(23102), nullptr));
        QVERIFY(b.add(sampleRecord(23202), nullptr));
        const Outbox::Pass down = sendTo(server, a);
        QVERIFY(!down.error.isEmpty());
        QCOMPARE(down.waiting, 2);
        QCOMPARE(sendTo(server, b).waiting, 1);

        QVERIFY(shell("ZE23_TEST_PG_START"));
        const Outbox::Pass up = sendTo(server, a);
        QCOMPARE(up.error, QString());
        QCOMPARE(up.sent.size(), std::size_t(2));
        QCOMPARE(up.waiting, 0);
        QCOMPARE(sendTo(server, b).waiting, 0);
        // Nothing waits, nothing goes again.
        QVERIFY(sendTo(server, a).sent.empty());

        RecordStore there;
        QVERIFY(there.open(server, nullptr));
        QCOMPARE(there.verify().finding, ChainCheck::Finding::Intact);
        const std::vector<CalibrationRecord> all = there.list();
        QCOMPARE(all.size(), std::size_t(5));
        std::map<std::string, std::int64_t> ofBench;
        for (const CalibrationRecord &r : all)
            ++ofBench[r.bench];
        QCOMPARE(ofBench[a.bench()], 3);
        QCOMPARE(ofBench[b.bench()], 2);
        const auto corrected = there.find(up.sent[0].second);
        QVERIFY(corrected);
        QCOMPARE(corrected->corrects, std::optional<std::int64_t>(firstThere));
        // Read from the bench, its records go by the server's numbers.
        const auto local = Outbox(a).asSent(a.list());
        QCOMPARE(local[1].number, up.sent[0].second);
        QCOMPARE(local[1].corrects, std::optional<std::int64_t>(firstThere));
    }

    // The server took the record but its answer was lost: sent again, the
    // server answers with the number it gave, and keeps the record once.
    void lostAnswerIsNotKeptTwice() {
        needServer();
        if (server.isEmpty())
            return;
        RecordStore a;
        QVERIFY(a.open(benchPath("a.sqlite"), nullptr));
        QVERIFY(a.add(sampleRecord(23101), nullptr));
        QVERIFY(run(a.connectionName(), "CREATE TRIGGER lost BEFORE INSERT ON sent BEGIN "
                                        "SELECT RAISE(ABORT, 'ответ потерян'); END"));
        const Outbox::Pass lost = sendTo(server, a);
        QVERIFY2(lost.error.contains("ответ потерян"), qPrintable(lost.error));
        QCOMPARE(lost.waiting, 1);
        QVERIFY(run(a.connectionName(), "DROP TRIGGER lost"));
        const Outbox::Pass again = sendTo(server, a);
        QCOMPARE(again.error, QString());
        QCOMPARE(again.waiting, 0);
        RecordStore there;
        QVERIFY(there.open(server, nullptr));
        QCOMPARE(there.list().size(), std::size_t(1));
        QCOMPARE(again.sent[0].second, there.list()[0].number);
    }

    // The sender's thread sends what waits when woken, and says so.
    void senderSendsWhenWoken() {
        needServer();
        if (server.isEmpty())
            return;
        {
            RecordStore a;
            QVERIFY(a.open(benchPath("a.sqlite"), nullptr));
            QVERIFY(a.add(sampleRecord(23101), nullptr));
        }
        OutboxSender sender(benchPath("a.sqlite"), server);
        QSignalSpy sent(&sender, &OutboxSender::recordSent);
        QSignalSpy counted(&sender, &OutboxSender::counted);
        QSignalSpy ended(&sender, &OutboxSender::passEnded);
        QVERIFY(heard(ended, 1));
        QCOMPARE(ended.last().at(0).toBool(), true);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].at(0).toLongLong(), 1);
        QCOMPARE(counted.last().at(0).toLongLong(), 0);
        sender.wake();
        QVERIFY(heard(ended, 2));
        QCOMPARE(sent.size(), 1);
    }
};

QTEST_MAIN(TestOutbox)
#include "test_outbox.moc"
