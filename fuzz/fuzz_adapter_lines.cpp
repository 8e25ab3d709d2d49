// The TRENLOK adapter's text channel: received BLE chunks of any content
// while the link unlocks the adapter, reads its configuration and answers
// lock notices; and the checks of what the user types for the adapter.
//
// Input: byte 0 says how many of the following bytes are typed text for the
// input checks; the rest is a sequence of received chunks, each a length byte
// followed by that many bytes.
// Checks: the session ends on the clock; whatever the adapter sends, only a
// four-digit PIN, a name without line breaks or '#' and a non-negative off
// time are stored; the input checks take only what they promise; a PIN
// never survives masking.

#include "fuzz_target.h"

#include "link/adapter_input.h"
#include "link/interface_manager.h"
#include "settings/app_settings.h"

#include "fake_ble_platform.h"
#include "fake_platform.h"
#include "fake_serial_platform.h"
#include "manual_scheduler.h"

#include <QRegularExpression>

namespace {

bool allDigits(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void checkInputChecks(const QString &typed)
{
    if (AdapterInput::isValidPin(typed))
        FUZZ_CHECK(typed.size() == 4 && allDigits(typed));
    if (const std::optional<int> seconds = AdapterInput::parseOffSeconds(typed))
        FUZZ_CHECK(!typed.isEmpty() && allDigits(typed) && *seconds >= 0);
    if (AdapterInput::isValidName(typed))
        FUZZ_CHECK(!typed.contains(u'\n') && !typed.contains(u'\r') && !typed.contains(u'#'));

    // After a PIN keyword, whatever separates it from the digits, no digit is left.
    static const QRegularExpression exposed(QStringLiteral("TLK(?:TXD|CFG|PIN)[:\\s]*\\d"),
                                            QRegularExpression::CaseInsensitiveOption);
    FUZZ_CHECK(!exposed.match(AdapterInput::masked(typed)).hasMatch());
    FUZZ_CHECK(!exposed.match(AdapterInput::masked(QStringLiteral("AT+TLKTXD") + typed)).hasMatch());
}

// The user types a PIN at every prompt.
QCoro::Task<std::optional<QString>> typePin(QString prompt, int *lockPrompts)
{
    // Prompts of the lock-notice flow; configuration mode asks with its own.
    if (prompt != QLatin1String("Config: PIN eingeben"))
        ++*lockPrompts;
    co_return QStringLiteral("1234");
}

QCoro::Task<void> noPause()
{
    co_return;
}

QCoro::Task<> session(InterfaceManager &im, bool *done)
{
    co_await im.connectBleKnownDevice(BleDevice{QStringLiteral("AA:BB"), QStringLiteral("TRENLOK")},
                                      QStringLiteral("TRENLOK"), QStringLiteral("AA:BB"));
    co_await im.loadBleConfig();
    co_await im.applyBleConfig(QStringLiteral("HELI"), 300, QStringLiteral("4321"));
    co_await im.closeActiveTransports();
    *done = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureCoreApplication();
    if (size < 1)
        return 0;

    const size_t typedLength = std::min<size_t>(data[0], size - 1);
    checkInputChecks(QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(typedLength)));
    const uint8_t *at = data + 1 + typedLength;
    const uint8_t *const end = data + size;

    ManualScheduler clock;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    AppSettings settings{preferences, credentials};
    FakeSerialPlatform serial;
    FakeBlePlatform ble{clock};
    ble.adapter.silent = true; // every byte the link hears comes from the input
    const PlatformServices services = fakeLinkServices(clock, preferences, credentials, serial, ble);
    InterfaceManager im(settings, services);
    im.init();
    int lockPrompts = 0;
    im.onAskPin = [&lockPrompts](QString prompt) { return typePin(std::move(prompt), &lockPrompts); };
    im.onBeforePinPrompt = [] { return noPause(); };

    bool done = false;
    QCoro::Task<> running = session(im, &done);
    while (at < end) {
        const size_t length = *at++;
        const size_t n = std::min<size_t>(length, size_t(end - at));
        const QByteArray chunk(reinterpret_cast<const char *>(at), qsizetype(n));
        at += n;
        if (!chunk.isEmpty() && ble.isConnected())
            Q_EMIT ble.dataReceived(chunk);
        clock.advance(40);
    }
    FUZZ_CHECK(clock.advanceUntil([&done] { return done; }, 60000, 100));
    FUZZ_CHECK(lockPrompts <= 2); // one connection, at most two PIN prompts

    FUZZ_CHECK(AdapterInput::isValidPin(settings.blePin()));
    const QString stored = settings.bleDeviceName();
    FUZZ_CHECK(!stored.contains(u'\n') && !stored.contains(u'\r') && !stored.contains(u'#'));
    FUZZ_CHECK(settings.bleOffSeconds() >= 0);
    return 0;
}
