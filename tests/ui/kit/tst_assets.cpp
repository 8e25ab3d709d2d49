#include "ui/kit/icons.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// How many pixels of image are not transparent, and how many of those are
// close to colour.
struct Coverage {
    int drawn = 0;
    int inColour = 0;
};

Coverage coverage(const QImage &image, const QColor &colour = QColor())
{
    Coverage c;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor pixel = argb.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++c.drawn;
            if (colour.isValid() && qAbs(pixel.red() - colour.red()) < 40 && qAbs(pixel.green() - colour.green()) < 40
                && qAbs(pixel.blue() - colour.blue()) < 40)
                ++c.inColour;
        }
    }
    return c;
}

} // namespace

// The pictures are compiled into the program: they draw wherever it runs.
class TstAssets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Nothing may depend on where the program is started from.
        QVERIFY(m_elsewhere.isValid());
        QVERIFY(QDir::setCurrent(m_elsewhere.path()));
    }

    void picturesDraw_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("svg logo") << "tarvik_logo/Tarvik_flow_logo.svg";
        QTest::newRow("png logo") << "tarvik_logo/Tarvik_flow_logo_small.png";
        QTest::newRow("window icon") << "tarvik_logo/app_icon.png";
        QTest::newRow("flag") << "flags/de.svg";
        QTest::newRow("helicopter") << "vnplus/setup/heli_transparent.png";
    }
    void picturesDraw()
    {
        QFETCH(QString, relative);
        QVERIFY(assetPath(relative).startsWith(QLatin1String(":/")));
        const QPixmap pixmap = assetPixmap(relative, QSize(64, 64), 2.0);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QVERIFY2(coverage(pixmap.toImage()).drawn > 0, "the picture is empty");
    }

    // A line icon takes the colour it is asked for, also when the same icon
    // was drawn in another colour before (drawn icons are kept for reuse).
    void lineIconInColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("home red") << "home" << QColor(Qt::red);
        QTest::newRow("home green after red") << "home" << QColor(Qt::green);
        QTest::newRow("usb blue") << "usb" << QColor(Qt::blue);
    }
    void lineIconInColour()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        const QImage image = lineIcon(name, colour, 24).pixmap(QSize(24, 24)).toImage();
        const Coverage c = coverage(image, colour);
        QVERIFY2(c.drawn > 0, "the icon is empty");
        QCOMPARE(c.inColour, c.drawn);
    }

private:
    QTemporaryDir m_elsewhere;
};

QTEST_MAIN(TstAssets)
#include "tst_assets.moc"
