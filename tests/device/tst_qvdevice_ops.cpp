/*
 * Checks the operations of QvDevice at the byte level, against a scripted controller link and a
 * clock that moves only when a test runs an operation or advances it. A test first sets how the
 * link behaves (silent, drop or answer), then runs an operation through the rig, and last compares
 * three things: the returned result, the payloads the link recorded, and what the device
 * remembers. The link has to be prepared before the operation runs, because requests are answered
 * while it runs. Many tests also check that the keep-alive pause is released, since an operation
 * that left it held would stop the pings for good.
 */
#include "devops_rig.h"

#include "settings/l10n/app_localizations.h"
#include "device/qvdevice_keepalive.h"

#include <QSignalSpy>

using Request = FakeDeviceLink::Request;
using Progress = QList<QPair<double, QString>>;

namespace {

// Appends the low 16 bits of v, high byte first, the order the expected payloads here use.
// Negative numbers go out as two's complement: -5 becomes FF FB. Anything above 16 bits is cut off
// without notice.
void put16(QByteArray &out, int v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

// A format-1 image for hardware 2.1, firmware 5.9.2, data 2.0, with the
// given body records.
QByteArray firmwareImage(const QList<QByteArray> &records)
{
    // The header is 22 bytes: three words, two hardware bytes, six version words and the checksum.
    // Tests that damage an image rely on these offsets, so a new field would move the byte they
    // hit.
    QByteArray image;
    put16(image, 1);
    put16(image, 0);
    // The header's own length, checksum included: 6 + 2 + 12 + 2 = 22.
    put16(image, 22);
    image.append(char(2));
    image.append(char(1));
    // Two words for each part of the versions, so 5, 9, 2 is the firmware and 2, 0, 0 the data
    // version. The high byte of the first word lies at offset 8.
    for (int v : {5, 9, 2, 2, 0, 0})
        put16(image, v);
    // The checksum covers the 20 bytes written so far, so it has to be taken after the last
    // version word and before any body record.
    put16(image, crc16(image));
    for (const QByteArray &record : records) {
        // A record is preceded by its length in 16 bits, so one of 40 bytes takes 42 in the image.
        // An empty list leaves a bare header, which one of the refusal tests uses.
        put16(image, int(record.size()));
        image += record;
    }
    return image;
}

// Builds one parameter record as the controller sends it: five words, 10 bytes. Nothing is checked
// here, so tests can also build records that break their own limits.
QByteArray record10(int id, int min, int max, int def, int value)
{
    QByteArray out;
    for (int v : {id, min, max, def, value})
        put16(out, v);
    return out;
}

} // namespace

// Qt Test creates one object and calls init() and cleanup() around every data row, so no row sees
// the device or link state of the row before. The device comes from the rig's manager and must not
// outlive the rig; declaring it after the rig gives the right order on destruction too.
class TestQvDeviceOps : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevopsRig> r;
    std::unique_ptr<QvDevice> device;

    // Replaces the current device. Tests call it again for another firmware, which changes the
    // keep-alive function, or with firmware 0.0.0 and connect code 0 for a device that is only a
    // bootloader.
    void makeDevice(QVVersion firmware = {5, 9, 0}, int connectCode = 0x1234)
    {
        device = r->manager->makeDevice(ProbeInfo{Hardware::VNPLUS, firmware, QStringLiteral("2.0"),
                                                  QStringLiteral("0c0b0a090807060504030201"), connectCode});
    }
    // Payloads the controller received with a command.
    QList<QByteArray> sent(int cmd) const
    {
        // The link records a request even when it is dropped or left unanswered, so this shows
        // what was sent, in order, and not what succeeded. Comparing the whole list therefore also
        // catches a repeated request.
        QList<QByteArray> out;
        for (const Request &q : r->link.requests)
            if (q.cmd == cmd)
                out << q.payload;
        return out;
    }
    // Answers every request of cmd with payload (empty: no answer at all
    // when silent is set).
    void answerWith(int cmd, const QByteArray &payload)
    {
        // Replaces the link's previous answer function, so only the last call counts. The lambda
        // keeps its own copies of cmd and payload, because it outlives this call.
        r->link.answer = [cmd, payload](const Request &q) -> std::optional<QByteArray> {
            if (q.cmd == cmd)
                return payload;
            // No value leaves the request to the fake controller's own reply. That differs from an
            // empty payload, which is an answer of zero bytes.
            return std::nullopt;
        };
    }

private Q_SLOTS:
    void init()
    {
        r = std::make_unique<DevopsRig>();
        makeDevice();
    }
    void cleanup()
    {
        // The device goes first, while the rig and the manager that made it still exist.
        device.reset();
        r.reset();
    }

    // --- Parameter records ----------------------------------------------------

    void parseRecords_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("checkId");
        QTest::addColumn<int>("checkValue");

        // 900 is above the maximum of 800, so the parameter ends up with the record's default, 0,
        // and the packet still counts as good.
        QTest::newRow("value out of range takes the default")
            << record10(1120, -800, 800, 0, 900) << true << QList<int>{1120} << "" << 1120 << 0;
        QTest::newRow("negative value")
            << record10(1120, -800, 800, 0, -5) << true << QList<int>{1120} << "" << 1120 << -5;
        // Two records in one payload, 20 bytes. Id 9999 has no entry beforehand and gets one from
        // the record, and the merged ids come back in payload order.
        QTest::newRow("id outside the table is added")
            << record10(1000, 0, 100, 10, 20) + record10(9999, 0, 9, 1, 2) << true << QList<int>{1000, 9999} << "" << 9999 << 2;
        // 15 bytes are one whole record and a half. The first record would set 5, yet 1120 stays
        // at 0: a payload that does not divide into records is refused as a whole.
        QTest::newRow("not whole records")
            << record10(1120, -800, 800, 0, 5) + QByteArray(5, 0) << false << QList<int>{}
            << "Unerwartetes Ende des Payloads: benötigte 10 Bytes nicht vorhanden" << 1120 << 0;
        // The record before the bad one stays merged; the bad one changes nothing.
        QTest::newRow("default outside its own limits")
            << record10(1120, -800, 800, 0, 7) + record10(1130, 0, 10, 20, 30) << false << QList<int>{}
            << "Value 20 for id:1130  is out of range (0 to 10)" << 1120 << 7;
    }
    void parseRecords()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, ok);
        QFETCH(QList<int>, ids);
        QFETCH(QString, error);
        QFETCH(int, checkId);
        QFETCH(int, checkValue);

        QString message;
        const std::optional<QList<int>> merged = device->parseDeviceDataPacket(payload, &message);
        QCOMPARE(merged.has_value(), ok);
        if (ok)
            QCOMPARE(*merged, ids);
        QCOMPARE(message, error);
        // Looked up on the failing rows as well, because a failed parse must leave the earlier
        // parameters in place.
        QVERIFY(device->parameter(checkId));
        QCOMPARE(device->parameter(checkId)->value(), checkValue);
        QVERIFY(!device->parameter(1130)); // a bad record is not taken
    }

    // --- Full load -------------------------------------------------------------------

    // appTypeReply: hex of the application-type answer, "none" unanswered.
    // parameters: how the controller answers the parameter requests.
    void loadData_data()
    {
        QTest::addColumn<QString>("appTypeReply");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("appType");
        QTest::addColumn<int>("loadedIds");

        // A full reply brings 10 records, so the 196 ids of the table take 19 full requests and
        // one for the last 6, 20 in all.
        QTest::newRow("whole table") << "1207" << "all" << true << 20 << 7 << 196;
        // An application type that is too long or missing counts as 0 and does not stop the load;
        // the parameters are still fetched.
        QTest::newRow("application type of 3 bytes") << "120700" << "all" << true << 20 << 0 << 196;
        QTest::newRow("application type unanswered") << "none" << "all" << true << 20 << 0 << 196;
        // An empty answer is a regular end and not an error: the load succeeds after one request
        // and the parameters keep their defaults.
        QTest::newRow("empty reply ends the load") << "1207" << "empty" << true << 1 << 7 << 0;
        // Each id is asked for once, then skipped.
        QTest::newRow("replies without the asked id") << "1207" << "foreign" << true << 196 << 7 << 0;
        // The records merged before the failure stay.
        QTest::newRow("unanswered after three replies") << "1207" << "three" << false << 4 << 7 << 30;
        // 15 bytes are not whole records, so the first reply already fails the load and nothing is
        // merged.
        QTest::newRow("malformed reply") << "1207" << "short" << false << 1 << 7 << 0;
    }
    void loadData()
    {
        QFETCH(QString, appTypeReply);
        QFETCH(QString, parameters);
        QFETCH(bool, ok);
        QFETCH(int, requests);
        QFETCH(int, appType);
        QFETCH(int, loadedIds);
        // Counts parameter requests for the "three" rows only, since the && chain below stops
        // before the increment otherwise. Three requests pass and the fourth is dropped, which
        // gives 4 requests and 3 x 10 = 30 loaded ids.
        int asked = 0;
        r->link.drop = [&](const Request &q) {
            if (q.cmd == SysCommand::CMDGetSystemInfo)
                return appTypeReply == QLatin1String("none");
            return q.cmd == SysCommand::CMDGetEEPAddrbyID && parameters == QLatin1String("three") && ++asked > 3;
        };
        // Both lambdas refer to locals of this function, so the load must finish before it
        // returns.
        r->link.answer = [&](const Request &q) -> std::optional<QByteArray> {
            if (q.cmd == SysCommand::CMDGetSystemInfo)
                return QByteArray::fromHex(appTypeReply.toLatin1());
            if (parameters == QLatin1String("empty"))
                return QByteArray();
            if (parameters == QLatin1String("foreign"))
                return record10(9999, 0, 10, 1, 2);
            if (parameters == QLatin1String("short"))
                return QByteArray(15, 0);
            return std::nullopt;
        };
        // A fresh copy of the default table, sorted by id. The load asks in the same order, which
        // is why the loaded ids are the first ones of this map.
        const std::map<int, QVData> table = VnPlusData::createDefaultDataItems();

        QCOMPARE(r->run(device->sysLoadData()), ok);
        QCOMPARE(r->link.count(SysCommand::CMDGetEEPAddrbyID), requests);
        QCOMPARE(device->appType().value, appType);
        // The index is back at 0 after success and failure alike, so the next load starts from the
        // first id.
        QCOMPARE(device->loadIndex(), 0);
        QVERIFY(!device->pingPaused());
        // The first loadedIds ids hold the controller's values, the rest their defaults.
        int index = 0;
        for (const auto &[id, record] : table) {
            // index counts on for every id, also past loadedIds. With 30 loaded, positions 0 to 29
            // must show the controller's values and the rest the defaults from the table.
            const int expected = index++ < loadedIds ? r->link.params.at(id).value : record.def();
            QVERIFY2(device->parameter(id)->value() == expected, qPrintable(QString::number(id)));
        }
    }

    // --- Writes ------------------------------------------------------------------

    // reply: "ok" the controller's own, else the hex answer, "none" no answer
    // at all, "lost" the write taken and its answer lost, "dropped" the write
    // lost on its way. A write without an answer reads the record back: the
    // controller holds 1 before any write.
    void writeEep_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("reads");
        QTest::addColumn<int>("stored");

        // 81, then id 1120 as 0460, then -5 as FFFB.
        const QByteArray minusFive = QByteArray::fromHex("810460FFFB");
        QTest::newRow("accepted") << -5 << "ok" << true << minusFive << 0 << -5;
        QTest::newRow("refused") << -5 << "01" << false << minusFive << 0 << 0;
        // An answer of zero bytes is still an answer: it counts as a refusal and causes no
        // read-back, unlike silence.
        QTest::newRow("empty reply") << -5 << "" << false << minusFive << 0 << 0;
        // The link is silent for the read-back too, so nothing is learned and the parameter keeps
        // its old 0.
        QTest::newRow("no reply") << -5 << "none" << false << minusFive << 1 << 0;
        // The read-back finds -5, the value that was written, so the write counts as accepted
        // although its answer never came.
        QTest::newRow("answer lost, the controller took it") << -5 << "lost" << true << minusFive << 1 << -5;
        // The read-back finds 1 instead of -5. The write fails, but the parameter takes the 1,
        // because that is what the controller really holds.
        QTest::newRow("answer lost, the controller holds its own") << -5 << "dropped" << false << minusFive << 1 << 1;
        // The limits themselves are allowed: 800 is sent as 0320, while 801 and -801 in the next
        // rows send nothing.
        QTest::newRow("upper limit") << 800 << "ok" << true << QByteArray::fromHex("8104600320") << 0 << 800;
        QTest::newRow("above the limit") << 801 << "ok" << false << QByteArray() << 0 << 0;
        QTest::newRow("below the limit") << -801 << "ok" << false << QByteArray() << 0 << 0;
    }
    void writeEep()
    {
        QFETCH(int, value);
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, wire);
        QFETCH(int, reads);
        QFETCH(int, stored);
        // The controller starts at 1 and the device at its default 0, so the stored value tells an
        // untouched parameter (0) from one that was read back (1).
        QCOMPARE(r->link.params.at(1120).value, 1);
        if (reply == QLatin1String("none")) {
            r->link.silent = true;
        } else if (reply == QLatin1String("lost") || reply == QLatin1String("dropped")) {
            const bool taken = reply == QLatin1String("lost");
            FakeDeviceLink &link = r->link;
            // Drops only the write, so the read-back that follows is answered from the link's
            // parameters. In the "lost" case the value is stored first, as if the controller had
            // acted and only its reply had vanished.
            link.drop = [&link, taken, value](const Request &q) {
                if (q.cmd != SysCommand::CMDWriteEEP)
                    return false;
                if (taken)
                    link.params[1120].value = value;
                return true;
            };
        } else if (reply != QLatin1String("ok")) {
            answerWith(SysCommand::CMDWriteEEP, QByteArray::fromHex(reply.toLatin1()));
        }

        // Through the parameter, which refuses a value outside its limits
        // before anything is sent and stores what the device took.
        QCOMPARE(r->run(device->parameter(1120)->write(value)), accepted);
        QCOMPARE(sent(SysCommand::CMDWriteEEP), wire.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{wire});
        // A read-back asks for id 1120 and a count of one: 0460, 01. With reads at 0 the expected
        // list is empty.
        QCOMPARE(sent(SysCommand::CMDGetEEPAddrbyID), QList<QByteArray>(reads, QByteArray::fromHex("046001")));
        // The total over all commands, so a request of some other kind would show up here as well.
        QCOMPARE(r->link.requests.size(), (wire.isEmpty() ? 0 : 1) + reads);
        QCOMPARE(device->parameter(1120)->value(), stored);
        QVERIFY(!device->pingPaused());
    }

    // --- Menu and stick control ------------------------------------------------------

    void menuControl_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("pointRecorded");

        // 00 for entering, then the menu and the point: 02 is SETUP_MENU and 06 POINT_G. The
        // boolean results are compared as 1 and 0, so that one column also fits the values that
        // are read.
        QTest::newRow("enter") << "enter" << "00" << 1 << QByteArray::fromHex("000206") << true;
        QTest::newRow("enter refused") << "enter" << "01" << 0 << QByteArray::fromHex("000206") << false;
        QTest::newRow("enter unanswered") << "enter" << "none" << 0 << QByteArray::fromHex("000206") << false;
        // The value takes one byte on the wire: 300 is hex 12C, and 2C is sent.
        QTest::newRow("set") << "set" << "00" << 1 << QByteArray::fromHex("0403162C") << false;
        QTest::newRow("set refused") << "set" << "02" << 0 << QByteArray::fromHex("0403162C") << false;
        // Channel 3, then the position in two bytes: 1600 is 0640.
        QTest::newRow("stick") << "stick" << "00" << 1 << QByteArray::fromHex("02030640") << false;
        QTest::newRow("stick empty reply") << "stick" << "" << 0 << QByteArray::fromHex("02030640") << false;
        QTest::newRow("get") << "get" << "03" << 3 << QByteArray::fromHex("030206") << false;
        // sysGetMenuData() gives 255 when it gets no value, the same number as a stored 255.
        // Callers that must tell the two apart need sysReadMenuData(), as the rows below show.
        QTest::newRow("get empty reply") << "get" << "" << 255 << QByteArray::fromHex("030206") << false;
        QTest::newRow("get unanswered") << "get" << "none" << 255 << QByteArray::fromHex("030206") << false;
        // -1: the read reports that it got nothing. The point a read names
        // is not where the device stands.
        QTest::newRow("read a stored 255") << "read" << "FF" << 255 << QByteArray::fromHex("030206") << false;
        QTest::newRow("read empty reply") << "read" << "" << -1 << QByteArray::fromHex("030206") << false;
        QTest::newRow("read unanswered") << "read" << "none" << -1 << QByteArray::fromHex("030206") << false;
    }
    void menuControl()
    {
        QFETCH(QString, op);
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QByteArray, wire);
        QFETCH(bool, pointRecorded);
        if (reply == QLatin1String("none"))
            r->link.silent = true;
        else
            answerWith(SysCommand::CMDMenuControl, QByteArray::fromHex(reply.toLatin1()));

        int got = -1;
        if (op == QLatin1String("enter"))
            got = r->run(device->sysEnterMenu(MenuType::SETUP_MENU, MenuPoint::POINT_G));
        else if (op == QLatin1String("set"))
            got = r->run(device->sysSetMenuData(MenuType::PARAMETER_MENU, MenuPoint::POINT_B_FM2, 300));
        else if (op == QLatin1String("stick"))
            got = r->run(device->sysSendStickControl(3, 1600));
        else if (op == QLatin1String("read")) {
            device->setCurrentMenu(MenuType::SETUP_MENU, MenuPoint::POINT_G);
            // The read returns an optional; -1 stands for no value because it lies outside what
            // one byte can hold.
            got = r->run(device->sysReadMenuData()).value_or(-1);
        } else {
            // Both reads take the menu and point from this call and not as arguments, so it has to
            // come first.
            device->setCurrentMenu(MenuType::SETUP_MENU, MenuPoint::POINT_G);
            got = r->run(device->sysGetMenuData());
        }
        QCOMPARE(got, result);
        // Exactly one request also for the refused and unanswered rows: a menu command is not sent
        // again.
        QCOMPARE(sent(SysCommand::CMDMenuControl), QList<QByteArray>{wire});
        // Only an accepted enter may record the point. The reads named POINT_G just above and must
        // still not report it as the place where the device stands.
        QCOMPARE(device->currentMenuPoint() == MenuPoint::POINT_G, pointRecorded);
        QVERIFY(!device->pingPaused());
    }

    // The device tells when it takes another point than the one it recorded
    // (a page's listener for the point it guards), not when a command fails
    // or takes the recorded point again.
    void anotherPointTaken_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("recordedAlready");
        QTest::addColumn<int>("told");
        QTest::newRow("another point taken") << "00" << false << 1;
        QTest::newRow("the same point again") << "00" << true << 0;
        QTest::newRow("refused") << "01" << false << 0;
        QTest::newRow("unanswered") << "none" << false << 0;
    }
    void anotherPointTaken()
    {
        QFETCH(QString, reply);
        QFETCH(bool, recordedAlready);
        QFETCH(int, told);
        // The first enter has to succeed so that a known point is recorded, N or G depending on
        // the row.
        answerWith(SysCommand::CMDMenuControl, QByteArray(1, 0));
        r->run(device->sysEnterMenu(MenuType::SETUP_MENU, recordedAlready ? MenuPoint::POINT_G : MenuPoint::POINT_N));
        if (reply == QLatin1String("none"))
            r->link.silent = true;
        else
            answerWith(SysCommand::CMDMenuControl, QByteArray::fromHex(reply.toLatin1()));
        // Created after the first enter, so that only the signals of the second one are counted.
        QSignalSpy changes(device.get(), &QvDevice::currentMenuChanged);
        r->run(device->sysEnterMenu(MenuType::SETUP_MENU, MenuPoint::POINT_G));
        QCOMPARE(changes.size(), told);
    }

    // Where the device may stand follows the answers to enters only: a
    // refusal leaves it where it was, an enter without an answer may have
    // been taken, and a point recorded for a read moves nothing.
    void whereTheDeviceMayStand_data()
    {
        // Each step: an enter of a point and its answer ("00" taken, "01"
        // refused, "none"), or "read" for a point recorded for a read.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("mayBeInCapture");
        QTest::addColumn<bool>("mayBeInMenu");
        QTest::addColumn<int>("taken"); // the taken point, -1 for none
        QTest::newRow("nothing yet") << QStringList{} << false << false << -1;
        // 13 is the code of POINT_N. A taken capture also counts as being in a menu.
        QTest::newRow("capture taken") << QStringList{"N:00"} << true << true << 13;
        QTest::newRow("capture refused") << QStringList{"N:01"} << false << false << -1;
        // The enter may have arrived, so the device may be at the point, but it is not recorded as
        // taken: the possible place and the confirmed place are kept apart.
        QTest::newRow("capture unanswered") << QStringList{"N:none"} << true << true << -1;
        QTest::newRow("capture taken, leave taken") << QStringList{"N:00", "out:00"} << false << false << 0;
        QTest::newRow("capture taken, leave refused") << QStringList{"N:00", "out:01"} << true << true << 13;
        // The leave may or may not have arrived. The device may still be in capture, and 13 stays
        // the last confirmed point.
        QTest::newRow("capture taken, leave unanswered") << QStringList{"N:00", "out:none"} << true << true << 13;
        // A confirmed leave settles the earlier doubt. Point A of NO_MENU is then the taken point,
        // with code 0, which is different from -1 for none.
        QTest::newRow("capture unanswered, leave taken") << QStringList{"N:none", "out:00"} << false << false << 0;
        QTest::newRow("capture unanswered, leave refused") << QStringList{"N:none", "out:01"} << true << true << -1;
        QTest::newRow("out, then a read of a preset") << QStringList{"out:00", "read"} << false << false << 0;
        QTest::newRow("capture, then a read of a preset") << QStringList{"N:00", "read"} << true << true << 13;
    }
    void whereTheDeviceMayStand()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, mayBeInCapture);
        QFETCH(bool, mayBeInMenu);
        QFETCH(int, taken);
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("read")) {
                // Only names the point for a later read; nothing is sent, so neither the possible
                // nor the confirmed place may change.
                device->setCurrentMenu(MenuType::PARAMETER_MENU, MenuPoint::POINT_B);
                continue;
            }
            const QStringList parts = step.split(QLatin1Char(':'));
            // Set again at every step, because a "none" step would otherwise leave the link silent
            // for the steps after it.
            r->link.silent = parts.at(1) == QLatin1String("none");
            if (!r->link.silent)
                answerWith(SysCommand::CMDMenuControl, QByteArray::fromHex(parts.at(1).toLatin1()));
            if (parts.at(0) == QLatin1String("N"))
                r->run(device->sysEnterMenu(MenuType::RECEIVER_MENU, MenuPoint::POINT_N));
            else
                r->run(device->sysEnterMenu(MenuType::NO_MENU, MenuPoint::POINT_A));
        }
        QCOMPARE(device->mayBeAt(MenuType::RECEIVER_MENU, MenuPoint::POINT_N), mayBeInCapture);
        QCOMPARE(device->mayBeInMenu(), mayBeInMenu);
        QCOMPARE(device->currentMenuPoint() ? code(*device->currentMenuPoint()) : -1, taken);
    }

    // On a new device no point has been named yet, so the read gives its no-value result, 255,
    // without asking the controller.
    void menuValueWithoutPointSendsNothing()
    {
        QCOMPARE(r->run(device->sysGetMenuData()), 255);
        QVERIFY(r->link.requests.isEmpty());
    }

    // --- Rereads -----------------------------------------------------------------------

    void rereads_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("firstAnswered");
        QTest::addColumn<QList<QByteArray>>("wire");
        // A request is the first id in two bytes and a count. 2E18 is 11800 and 3200 is 12800, the
        // starts of the two style banks, with 9 parameters each.
        QTest::newRow("style bank 1") << "style1" << true << QList<QByteArray>{QByteArray::fromHex("2E1809")};
        QTest::newRow("style bank 2") << "style2" << true << QList<QByteArray>{QByteArray::fromHex("320009")};
        // 8 parameters from id 1170.
        QTest::newRow("swashplate") << "swash" << true << QList<QByteArray>{QByteArray::fromHex("049208")};
        QTest::newRow("receiver") << "rx" << true
                                  << QList<QByteArray>{QByteArray::fromHex("07DA08"), QByteArray::fromHex("07E208")};
        QTest::newRow("receiver, first unanswered") << "rx" << false << QList<QByteArray>{QByteArray::fromHex("07DA08")};
        // Single parameters 2000, 2050, 2500 and 5000, with the two receiver blocks of 8 in
        // between: 07DA is 2010 and 07E2 is 2018. The order is part of the check.
        QTest::newRow("receiver menu")
            << "rxMenu" << true
            << QList<QByteArray>{QByteArray::fromHex("07D001"), QByteArray::fromHex("07DA08"),
                                 QByteArray::fromHex("07E208"), QByteArray::fromHex("080201"),
                                 QByteArray::fromHex("09C401"), QByteArray::fromHex("138801")};
        QTest::newRow("receiver menu, first unanswered")
            << "rxMenu" << false << QList<QByteArray>{QByteArray::fromHex("07D001")};
    }
    void rereads()
    {
        QFETCH(QString, op);
        QFETCH(bool, firstAnswered);
        QFETCH(QList<QByteArray>, wire);
        // With a silent link the first request fails, and the expected lists then hold just that
        // one: a reread stops at the first missing answer.
        r->link.silent = !firstAnswered;

        bool ok = false;
        if (op == QLatin1String("style1"))
            ok = r->run(device->sysLoadStyleData(1));
        else if (op == QLatin1String("style2"))
            ok = r->run(device->sysLoadStyleData(2));
        else if (op == QLatin1String("swash"))
            ok = r->run(device->sysLoadSwashData());
        else if (op == QLatin1String("rxMenu"))
            ok = r->run(device->sysLoadReceiverData());
        else
            ok = r->run(device->sysLoadRxData());
        QCOMPARE(ok, firstAnswered);
        QCOMPARE(sent(SysCommand::CMDGetEEPAddrbyID), wire);
        QVERIFY(!device->pingPaused());
        // The prefix matches "rx" and "rxMenu", as both read the two blocks that together cover
        // ids 2010 to 2025.
        if (op.startsWith(QLatin1String("rx")) && firstAnswered) {
            for (int id = 2010; id <= 2025; ++id)
                QCOMPARE(device->parameter(id)->value(), r->link.params.at(id).value);
        }
        if (op == QLatin1String("rxMenu") && firstAnswered) {
            for (int id : {2000, 2050, 2500, 5000})
                QCOMPARE(device->parameter(id)->value(), r->link.params.at(id).value);
        }
    }

    // --- Keep-alive ----------------------------------------------------------------------

    void menuStatus_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("tailGain");
        QTest::addColumn<int>("attitudeGain");
        QTest::addColumn<int>("bank");
        QTest::addColumn<QByteArray>("heard");

        // State 20, tail gain FF9C = -100, attitude gain 012C = 300, bank 02. The gains are signed
        // 16-bit values.
        QTest::newRow("normal operation") << QByteArray::fromHex("20FF9C012C02") << true << 0x20 << -100 << 300 << 2 << QByteArray();
        // A reply may end early: three bytes carry only the tail gain, 0032 = 50, and the attitude
        // gain and bank keep the 7 and 1 set beforehand.
        QTest::newRow("tail gain only") << QByteArray::fromHex("200032") << true << 0x20 << 50 << 7 << 1 << QByteArray();
        // In state 21 the next bytes are a menu and a point, not gains. The listener hears them
        // and the gains stay as they were.
        QTest::newRow("menu open") << QByteArray::fromHex("210507") << true << 0x21 << 0 << 7 << 1 << QByteArray::fromHex("210507");
        // An unknown state still counts as an answer, so the keep-alive sees a living device, but
        // the stored state does not change.
        QTest::newRow("unknown state") << QByteArray::fromHex("55") << true << 0x20 << 0 << 7 << 1 << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << 0x20 << 0 << 7 << 1 << QByteArray();
    }
    void menuStatus()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(int, state);
        QFETCH(int, tailGain);
        QFETCH(int, attitudeGain);
        QFETCH(int, bank);
        QFETCH(QByteArray, heard);
        // Live status before the reply: running, attitude gain 7, bank 1.
        answerWith(SysCommand::CMDMenuControl, QByteArray::fromHex("200000000701"));
        QVERIFY(r->run(device->sysGetMenuStatus()));
        // Forgets the preparing request, so that the check of the sent payloads sees only the one
        // under test.
        r->link.requests.clear();
        // Stays empty unless the callback runs, which tells "not called" from a call with zeros.
        std::optional<MenuStatus> listened;
        device->setMenuStatusCallback([&listened](const MenuStatus &s) { listened = s; }, nullptr);
        answerWith(SysCommand::CMDMenuControl, reply);

        QCOMPARE(r->run(device->sysGetMenuStatus()), ok);
        // A status request is the single byte 01.
        QCOMPARE(sent(SysCommand::CMDMenuControl), QList<QByteArray>{QByteArray(1, 1)});
        QCOMPARE(code(device->systemState()), state);
        QCOMPARE(device->tailGain(), tailGain);
        QCOMPARE(device->attitudeGain(), attitudeGain);
        QCOMPARE(device->bank(), bank);
        QCOMPARE(listened.has_value(), !heard.isEmpty());
        if (listened) {
            QCOMPARE(listened->length, heard.size());
            QCOMPARE(listened->menuTypeIndex, int(uchar(heard.at(1))));
            QCOMPARE(listened->menuPointIndex, int(uchar(heard.at(2))));
        }
    }

    void handshake_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("accepted") << QByteArray::fromHex("000000") << true;
        // Three bytes are the minimum and extra ones are ignored; in the rows below, two bytes are
        // too few and a last byte of 01 is a refusal.
        QTest::newRow("longer, accepted") << QByteArray::fromHex("00000000") << true;
        QTest::newRow("two bytes") << QByteArray::fromHex("0000") << false;
        QTest::newRow("refused") << QByteArray::fromHex("000001") << false;
    }
    void handshake()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        answerWith(SysCommand::CMDPcConnect, reply);
        QCOMPARE(r->run(device->sysPcConnect()), ok);
        // 0x1234 is the connect code makeDevice() gives by default. The expected answer comes from
        // the same helper header, so this checks the framing, a lead byte and two bytes high
        // first, and not the calculation.
        const int answer = QvDeviceWire::handshakeAnswer(0x1234);
        QByteArray wire(1, char(QvDeviceWire::handshakeLead));
        put16(wire, answer);
        QCOMPARE(sent(SysCommand::CMDPcConnect), QList<QByteArray>{wire});
    }

    // Firmware 6.0.0 is kept alive by repeating the handshake instead of the menu status. 1000 ms
    // at one ping per 250 ms make 4, the tick at exactly 1000 included.
    void handshakeKeepsTheControllerAlive()
    {
        makeDevice({6, 0, 0});
        device->startPingTimer();
        r->clock.advance(1000);
        QCOMPARE(device->pingFunction(), PingFunction::pcConnect);
        QCOMPARE(r->link.count(SysCommand::CMDPcConnect), 4);
        QCOMPARE(device->pingFailures(), 0);
    }

    // Compares the send times themselves. The 10 ms beyond the fourth tick leave room for its
    // answer, which sets the system state.
    void pingEvery250ms()
    {
        const qint64 start = r->clock.nowMs();
        device->startPingTimer();
        r->clock.advance(1010);
        QList<qint64> at;
        for (const Request &q : r->link.requests)
            at << q.atMs - start;
        QCOMPARE(at, (QList<qint64>{250, 500, 750, 1000}));
        QCOMPARE(device->systemState(), SystemState::RUNNING_NORMALOP);
    }

    void pausedTicksSendNothing()
    {
        r->link.silent = true;
        device->startPingTimer();
        // The tick at 250 ms sends a ping, and by 360 ms its wait for an answer has run out.
        r->clock.advance(360); // one miss
        QCOMPARE(device->pingFailures(), 1);
        device->pingPause();
        // Eight ticks pass while paused. They neither send nor count as misses, so the failure
        // count stays at 1.
        r->clock.advance(2000);
        QCOMPARE(r->link.requests.size(), 1);
        QCOMPARE(device->pingFailures(), 1);
        device->pingResume();
        r->link.silent = false;
        // One more tick after the pause sends the second request, and its answer sets the failure
        // count back to 0.
        r->clock.advance(250);
        QCOMPARE(r->link.requests.size(), 2);
        QCOMPARE(device->pingFailures(), 0);
    }

    // Pauses nest, so overlapping operations can each hold one, and pings go on only after the
    // last release. A surplus resume is ignored; if it went to -1, the next pause would only reach
    // 0 and not hold.
    void pausesAreCounted()
    {
        device->pingPause();
        device->pingPause();
        device->pingResume();
        QVERIFY(device->pingPaused());
        device->pingResume();
        QVERIFY(!device->pingPaused());
        device->pingResume(); // one too many does not go below zero
        device->pingPause();
        QVERIFY(device->pingPaused());
        device->pingResume(); // held once
        QVERIFY(!device->pingPaused());
    }

    // A menu command that ends in the middle of an upload leaves the
    // keep-alive paused: the device in its bootloader is never pinged into a
    // false loss.
    void overlappingOperationDoesNotResumeDuringUpload()
    {
        int lost = 0;
        device->setOnDeviceLost([&lost] { ++lost; });
        device->startPingTimer();
        r->clock.advance(260);
        // Taken after the first regular ping at 250 ms, which is a menu command too and must not
        // be counted below.
        const qsizetype before = r->link.requests.size();

        // Started but not awaited, so that the menu command can run while the upload is under way.
        const auto upload = r->start(device->sysSendFirmwareUpdate(
            firmwareImage({QByteArray(40, 0x11), QByteArray(40, 0x22)}), nullptr, {}));
        r->clock.advance(500);
        QVERIFY(r->link.inBootloader);
        answerWith(SysCommand::CMDMenuControl, QByteArray(1, 0));
        QVERIFY(r->run(device->sysEnterMenu(MenuType::SETUP_MENU, MenuPoint::POINT_A)));
        // The menu command has released its own pause, but the upload still holds one.
        QVERIFY(device->pingPaused());

        QVERIFY(r->clock.advanceUntil([&upload] { return upload->done(); }, 10000));
        QVERIFY(upload->value());
        r->clock.advance(2000);
        // 2 s would be eight ticks. The pause also outlasts a successful upload, so the restarting
        // device is not reported as lost.
        QCOMPARE(lost, 0);
        QVERIFY(device->pingPaused());
        QCOMPARE(r->countSince(SysCommand::CMDMenuControl, before), 1); // only the menu command
        QCOMPARE(r->link.uploadUnits, 2);
    }

    // --- Firmware upload -------------------------------------------------------------------

    void uploadReportsProgress()
    {
        // Four units of different sizes, to show that progress goes by the number of units and not
        // by bytes.
        const QList<QByteArray> units{QByteArray(3, 0x0A), QByteArray(1, 0x0B), QByteArray(2, 0x0C), QByteArray(5, 0x0D)};
        Progress progress;
        const auto texts = appLocalizationsForLanguage(QStringLiteral("en"));

        QVERIFY(r->run(device->sysSendFirmwareUpdate(firmwareImage(units), texts.get(),
                                                    [&progress](double f, const QString &t) { progress.append({f, t}); })));

        // The first three steps are the reset, the hardware check and the start. The units then
        // share 0.95 evenly: 0.02 + 0.95 x 1/4 = 0.2575, up to 0.97 after the fourth, and 0.98
        // reports the end.
        const QList<double> fractions{0.0, 0.01, 0.02, 0.2575, 0.495, 0.7325, 0.97, 0.98};
        QCOMPARE(progress.size(), fractions.size());
        for (int i = 0; i < fractions.size(); ++i)
            QVERIFY2(qAbs(progress[i].first - fractions[i]) < 1e-9, qPrintable(QString::number(progress[i].first)));
        QCOMPARE(progress.first().second, QStringLiteral("Reset to bootloader"));
        QCOMPARE(progress[3].second, QStringLiteral("Uploading update to device"));
        QCOMPARE(progress.last().second, QStringLiteral("Update finished"));
        QCOMPARE(sent(SysCommand::CMDReset), QList<QByteArray>{QvDeviceWire::resetToBootloaderPayload()});
        QCOMPARE(r->link.uploadUnits, 4);
        // The body of the image goes out unchanged, with the 16-bit length in front of each unit.
        QByteArray expected;
        for (const QByteArray &u : units) {
            put16(expected, int(u.size()));
            expected += u;
        }
        QCOMPARE(r->link.uploaded, expected);
        // The device was made with 5.9.0; after the upload it reports the versions from the image
        // header.
        QCOMPARE(*device->fwVersion(), QStringLiteral("5.9.2"));
        QCOMPARE(*device->fwTargetHardware(), QStringLiteral("2.1"));
        QVERIFY(device->pingPaused());
    }

    // A device already in its bootloader needs no reset: progress begins at 0.02, and the first
    // request is the read that checks the hardware. Without localizations the texts are German.
    void uploadToBootloaderStartsWithTheHardwareCheck()
    {
        makeDevice({0, 0, 0}, 0);
        QVERIFY(device->bootloaderOnly());
        r->link.inBootloader = true;
        Progress progress;
        QVERIFY(r->run(device->sysSendFirmwareUpdate(firmwareImage({QByteArray(4, 1)}), nullptr,
                                                    [&progress](double f, const QString &t) { progress.append({f, t}); })));
        QCOMPARE(progress.first(), qMakePair(0.02, QStringLiteral("Starte Update")));
        QCOMPARE(r->link.count(SysCommand::CMDReset), 0);
        QCOMPARE(r->link.requests.first().cmd, int(SysCommand::CMDGetEEPAddrbyID));
    }

    void uploadStopsOnFailure_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<double>("lastFraction");
        // The last progress value shows how far the upload got: 0.0 is the reset, 0.01 the
        // hardware check, 0.02 the start of the units.
        QTest::newRow("other hardware") << "hardware" << 0.01;
        QTest::newRow("reset unanswered") << "reset" << 0.0;
        QTest::newRow("unit unanswered") << "unit" << 0.02;
    }
    void uploadStopsOnFailure()
    {
        QFETCH(QString, fault);
        QFETCH(double, lastFraction);
        if (fault == QLatin1String("hardware"))
            r->link.bootloaderHardwareCode = 3;
        else if (fault == QLatin1String("reset"))
            r->link.silentCommands.insert(SysCommand::CMDReset);
        else
            r->link.drop = [](const Request &q) { return q.cmd == SysCommand::CMDGetSystemInfo; };
        Progress progress;

        QVERIFY(!r->run(device->sysSendFirmwareUpdate(firmwareImage({QByteArray(4, 1), QByteArray(4, 2)}), nullptr,
                                                     [&progress](double f, const QString &t) { progress.append({f, t}); })));
        QCOMPARE(progress.last().first, lastFraction);
        // A failed upload must release its pause, unlike a successful one.
        QVERIFY(!device->pingPaused());
        QCOMPARE(r->link.uploadUnits, 0);
    }

    // Nothing of a bad image reaches the device: no reset, no progress.
    void badImageIsRefusedBeforeTheReset_data()
    {
        QTest::addColumn<QByteArray>("image");
        QByteArray badCrc = firmwareImage({QByteArray(4, 1)});
        // Offset 8 is the high byte of the first firmware word. Flipping one bit there leaves the
        // length and format right, so only the checksum can reject the image.
        badCrc[8] = char(badCrc[8] ^ 0x01);
        QTest::newRow("header check fails") << badCrc;
        QTest::newRow("no header") << QByteArray(600, 0x33);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header without body") << firmwareImage({});
        // 10 of the 22 header bytes.
        QByteArray cut = firmwareImage({QByteArray(4, 1)}).left(10);
        QTest::newRow("ends inside the header") << cut;
        QByteArray broken = firmwareImage({QByteArray(4, 1)});
        // The record announces 4 bytes and only 3 are left. The header itself is intact, so the
        // records have to be walked through before the reset as well.
        broken.chop(1);
        QTest::newRow("record runs past the end") << broken;
    }
    void badImageIsRefusedBeforeTheReset()
    {
        QFETCH(QByteArray, image);
        int calls = 0;
        QVERIFY(!r->run(device->sysSendFirmwareUpdate(image, nullptr, [&calls](double, const QString &) { ++calls; })));
        QCOMPARE(calls, 0);
        QVERIFY(r->link.requests.isEmpty());
        QVERIFY(!device->pingPaused());
    }

    void demoUploadSendsNothing()
    {
        QVDeviceManager::setDemoMode(true);
        const qint64 start = r->clock.nowMs();
        Progress progress;
        QVERIFY(r->run(device->sysSendFirmwareUpdate(firmwareImage({QByteArray(4, 1), QByteArray(4, 2)}), nullptr,
                                                    [&progress](double f, const QString &t) { progress.append({f, t}); })));
        QVERIFY(r->link.requests.isEmpty());
        // Four fixed steps and one per unit: 4 + 2 = 6, as in a real upload, where 4 units gave 8.
        QCOMPARE(progress.size(), 6);
        // 2 s to the bootloader, 1 s to start, 100 ms per unit, 1 s to finish.
        QCOMPARE(r->clock.nowMs() - start, 4200);
    }

    // --- Factory reset -----------------------------------------------------------------------

    // Sent: the keep-alive stays paused for the restart. Nothing sent (the
    // link is closed): the device runs on, and so does its keep-alive.
    void factoryReset_data()
    {
        QTest::addColumn<bool>("linkOpen");
        QTest::newRow("sent") << true;
        QTest::newRow("link closed") << false;
    }
    void factoryReset()
    {
        QFETCH(bool, linkOpen);
        device->startPingTimer();
        if (!linkOpen)
            r->run(r->link.close());
        // The result says whether the command could be sent, so a closed link gives false.
        QCOMPARE(r->run(device->sysSendResetData()), linkOpen);
        QCOMPARE(sent(SysCommand::CMDReset), linkOpen ? QList<QByteArray>{QvDeviceWire::factoryResetPayload()} : QList<QByteArray>{});
        QCOMPARE(r->link.factoryResets, linkOpen ? 1 : 0);
        QCOMPARE(device->pingPaused(), linkOpen);
        if (linkOpen) {
            // Four ticks would fall into this second; none may send a status request while the
            // controller restarts.
            r->clock.advance(1000);
            QCOMPARE(r->link.count(SysCommand::CMDMenuControl), 0);
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class has Q_OBJECT in a
// .cpp file, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(TestQvDeviceOps)
#include "tst_qvdevice_ops.moc"
