/*
 * Checks that a WrappedLabel gives a new height for the same width when its window moves to a
 * screen of another DPI, and the old height when it moves back. main() is written by hand because
 * the offscreen platform reads its screens from a file: the file and the environment variables
 * must be in place before QApplication is constructed. The test then finds the two screens by the
 * names in that file.
 */
#include "ui/kit/wrapped_label.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// A wrapped text's height follows the screen its window is on: the same
// font at another logical DPI is a text of another size. The test runs on
// two offscreen screens, of 96 and of 144 dpi, with scaling off.
class TstWrappedLabel : public QObject
{
    Q_OBJECT

    static QScreen *screenNamed(const QString &name)
    {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->name() == name)
                return screen;
        }
        // Null when the platform did not take the configured screens; the test checks for it
        // before using either.
        return nullptr;
    }

private slots:
    void heightFollowsTheScreensDpi()
    {
        QScreen *low = screenNamed("low");
        QScreen *high = screenNamed("high");
        QVERIFY(low && high);
        QWidget window;
        const auto moveTo = [&window](QScreen *screen) {
            // 40 inside the screen's corner: the window goes to (40, 40) or (840, 40). The events
            // are then processed so that the label hears of its new screen.
            window.move(screen->geometry().topLeft() + QPoint(40, 40));
            QCoreApplication::processEvents();
        };
        auto *layout = new QVBoxLayout(&window);
        auto *label = new WrappedLabel;
        QFont font = label->font();
        // A size in points, not pixels, is what makes the DPI matter: 10 pt is about 13.3 pixels
        // at 96 dpi and 20 at 144.
        font.setPointSize(10);
        label->setFont(font);
        label->setText(QStringLiteral("WARNING: The throttle output will activate when the failsafe is triggered. "
                                      "Remove the rotor blades before you test it, and keep clear of the model."));
        layout->addWidget(label);
        window.show();
        moveTo(low);
        QCOMPARE(label->logicalDpiY(), 96);
        const int width = 240;
        const int small = label->heightForWidth(width);

        moveTo(high);
        QCOMPARE(label->logicalDpiY(), 144);
        // A plain QLabel made after the move has no height from the other screen to remember, so
        // it gives the reference value.
        QLabel measure(label->text(), &window);
        measure.setFont(font);
        measure.setWordWrap(true);
        // Without a real difference between the screens, the comparison below would pass for a
        // label that ignores the move.
        QVERIFY(measure.heightForWidth(width) > small);
        QCOMPARE(label->heightForWidth(width), measure.heightForWidth(width));

        moveTo(low);
        QCOMPARE(label->heightForWidth(width), small);
    }
};

int main(int argc, char **argv)
{
    const auto screen = [](const char *name, int x, int dpi) {
        return QJsonObject{{"name", name}, {"x", x}, {"y", 0}, {"width", 800}, {"height", 600},
                           {"logicalDpi", dpi}, {"logicalBaseDpi", 96}, {"dpr", 1.0}};
    };
    // Declared before the application, so the directory and its file stay until the application is
    // gone.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen("low", 0, 96), screen("high", 800, 144)}}})
                     .toJson());
    // Closing writes out what is buffered, so the platform finds the whole file.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    // The logical DPI as the screen gives it, not scaled to a device pixel ratio.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    TstWrappedLabel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wrapped_label.moc"
