/*
 * Opens the tile dialogs, plays short scripts of taps on them and checks which tile ends up
 * highlighted and what is reported. A tap only moves the highlight; a choice is reported on OK, as
 * a tile index by GridPickerDialog and as the preset's value by PresetGridDialog. Further tests
 * look at the column count, at the easing of the highlight, and at a single tile drawn without a
 * dialog. An opened dialog deletes itself once closed, which decides how the tests hold on to it.
 */
#include "ui/kit/grid_picker_dialog.h"

#include "settings/theme_colors.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The picture-tile and the preset dialogs: what the user's taps end in.
class TstGridPicker : public QObject
{
    Q_OBJECT

    // Plays a script of taps on a dialog: "t<i>" taps tile i, "d" presses
    // "Default", "o" presses "OK", "x" closes the dialog (Esc).
    static void play(GridPickerDialog &dialog, const QString &script)
    {
        // Empty parts are skipped, so an empty script leaves the dialog as it was opened. Steps
        // that close the dialog, "o" and "x", belong at the end, because the dialog goes away
        // after them.
        for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The rest of the step is the tile index counted from 0: "t5" taps the sixth tile. The
            // index must exist, since at() does not allow one outside the list.
            if (step.startsWith(QLatin1Char('t')))
                QTest::mouseClick(dialog.tiles().at(step.mid(1).toInt()), Qt::LeftButton);
            else if (step == QLatin1String("d"))
                QTest::mouseClick(dialog.defaultButton(), Qt::LeftButton);
            else if (step == QLatin1String("o"))
                QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            else if (step == QLatin1String("x"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
        }
    }

    // Eight choices with the same picture, told apart by their labels. Valid indexes are 0 to 7,
    // and the rows below rely on 7 being the last and 8 being outside.
    static QList<GridPickerChoice> orientations()
    {
        QList<GridPickerChoice> choices;
        for (int i = 0; i < 8; ++i)
            choices.append({QStringLiteral("vnplus/setup/hor_front.png"), QStringLiteral("Choice %1").arg(i)});
        return choices;
    }

private slots:
    // The highlight expected is compared only in rows where the dialog stays open; after closing
    // there is no dialog left to ask.
    void pictureTiles_data()
    {
        QTest::addColumn<int>("start");  // -1: none highlighted
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("highlightedAfter");  // -1: none
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("chosen");  // -1: nothing reported

        QTest::newRow("starts on the given tile") << 7 << "" << 7 << true << -1;
        QTest::newRow("a tap highlights and stays open") << 7 << "t3" << 3 << true << -1;
        // "Default" moves the highlight from 7 to 0 and neither closes nor reports. Only the OK in
        // the next row turns it into a choice.
        QTest::newRow("default highlights tile 0, not the parameter default") << 7 << "d" << 0 << true << -1;
        QTest::newRow("default then OK reports tile 0") << 7 << "d o" << 0 << false << 0;
        QTest::newRow("OK reports the highlighted tile") << 2 << "t5 t6 o" << 6 << false << 6;
        QTest::newRow("OK on the start tile reports it") << 4 << "o" << 4 << false << 4;
        QTest::newRow("Esc reports nothing") << 7 << "t1 x" << 1 << false << -1;
        QTest::newRow("an index outside the tiles highlights none") << 8 << "" << -1 << true << -1;
        // OK closes the dialog even when nothing is highlighted, but then there is no index to
        // send.
        QTest::newRow("OK with none highlighted reports nothing") << -1 << "o" << -1 << false << -1;
    }

    void pictureTiles()
    {
        QFETCH(int, start);
        QFETCH(QString, script);
        QFETCH(int, highlightedAfter);
        QFETCH(bool, open);
        QFETCH(int, chosen);

        QWidget parent;
        parent.show();
        // The QPointer turns null when the dialog deletes itself, which a plain pointer would not
        // show. If a check fails earlier, the parent declared above still cleans the dialog up.
        QPointer<GridPickerDialog> dialog = new GridPickerDialog(
            QStringLiteral("Installation orientation"), orientations(),
            start < 0 ? std::nullopt : std::optional<int>(start), 0, GridPickerLayout{}, &parent);
        QSignalSpy spy(dialog.data(), &GridPickerDialog::chosen);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        play(*dialog, script);
        // A choice is reported once at most. This check also has to come before first(), which
        // must not be called on an empty spy.
        QCOMPARE(spy.size(), chosen < 0 ? 0 : 1);
        if (chosen >= 0)
            QCOMPARE(spy.first().first().toInt(), chosen);
        if (!open) {
            // The deletion happens only when the event loop runs, so the check is retried while
            // events are processed.
            QTRY_VERIFY(!dialog);  // it goes by itself once closed
            return;
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->highlighted().value_or(-1), highlightedAfter);
        // Compares the whole row of tiles, so a tile that kept its old highlight is found too.
        // With -1 no index matches, and none may be highlighted.
        for (int i = 0; i < dialog->tiles().size(); ++i)
            QCOMPARE(dialog->tiles()[i]->isHighlighted(), i == highlightedAfter);
        dialog->reject();
    }

    // A fixed count of 0 means that the columns follow from the width: 600 / 150 gives 4 and 300 /
    // 150 gives 2. A width of 100 holds no full tile, yet there must be one column.
    void columnsFollowTheLayout_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("fixedColumns");
        QTest::addColumn<int>("columns");
        QTest::newRow("600 wide, tiles of at most 150: four") << 600 << 0 << 4;
        QTest::newRow("300 wide: two") << 300 << 0 << 2;
        QTest::newRow("narrower than one tile: one") << 100 << 0 << 1;
        QTest::newRow("a fixed count wins") << 600 << 3 << 3;
    }

    void columnsFollowTheLayout()
    {
        QFETCH(int, contentWidth);
        QFETCH(int, fixedColumns);
        QFETCH(int, columns);
        GridPickerLayout layout;
        layout.content.setWidth(contentWidth);
        layout.columns = fixedColumns;
        // This dialog is never opened, so it can live on the stack. An opened one must be created
        // with new, since it deletes itself on closing. The column count is already settled before
        // showing.
        GridPickerDialog dialog(QStringLiteral("t"), orientations(), 0, 0, layout, nullptr);
        QCOMPARE(dialog.columns(), columns);
        for (GridPickerTile *tile : dialog.tiles()) {
            // Matters most for the width of 100, where a tile of 150 would stick out of the
            // content.
            QVERIFY(tile->width() <= contentWidth);
            QVERIFY(!tile->accessibleName().isEmpty());
        }
    }

    // The highlight state changes at once, while the level drawn moves gradually between 0 and 1.
    // The dialog has to be on screen for this, because a hidden tile jumps straight to its end
    // value.
    void highlightEases()
    {
        QWidget parent;
        parent.show();
        auto *dialog = new GridPickerDialog(QStringLiteral("t"), orientations(), 0, 0, GridPickerLayout{}, &parent);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        GridPickerTile *tile = dialog->tiles().at(2);
        dialog->selectTile(2);
        QVERIFY(tile->isHighlighted());
        // Read before the event loop runs again, so the level cannot have reached 1 yet. The
        // retrying check below then lets the animation proceed, with one second as its limit.
        QVERIFY(tile->highlightLevel() < 1);
        QTRY_COMPARE_WITH_TIMEOUT(tile->highlightLevel(), 1.0, 1000);
        dialog->selectTile(0);
        QTRY_COMPARE_WITH_TIMEOUT(tile->highlightLevel(), 0.0, 1000);
        dialog->reject();
    }

    // What a page's layout settings make of one tile, drawn on a dark page:
    // the border's width and colour, the tile's ground, the caption's weight.
    void tileLooks_data()
    {
        QTest::addColumn<int>("highlightBorder");
        QTest::addColumn<bool>("whiteTiles");
        QTest::addColumn<bool>("boldHighlight");
        QTest::addColumn<bool>("highlighted");
        // highlightBorder applies to a highlighted tile only. A plain one is drawn with 1 even
        // where the setting is 3.
        QTest::addColumn<int>("border");  // the width drawn

        QTest::newRow("plain tile: 1 grey, page shows through") << 2 << false << false << false << 1;
        QTest::newRow("highlighted: 2 primary, semi-bold") << 2 << false << false << true << 2;
        QTest::newRow("control style, plain: 1 grey on white") << 3 << true << true << false << 1;
        QTest::newRow("control style, highlighted: 3 primary on white, bold") << 3 << true << true << true << 3;
    }

    void tileLooks()
    {
        QFETCH(int, highlightBorder);
        QFETCH(bool, whiteTiles);
        QFETCH(bool, boldHighlight);
        QFETCH(bool, highlighted);
        QFETCH(int, border);

        GridPickerLayout layout;
        layout.highlightBorder = highlightBorder;
        layout.whiteTiles = whiteTiles;
        layout.boldHighlight = boldHighlight;
        GridPickerTile tile({QStringLiteral("vnplus/param/Style_Pro.png"), QStringLiteral("Pro")}, layout);
        tile.resize(300, 100);
        tile.setHighlighted(highlighted);  // hidden: no easing
        QImage image(tile.size(), QImage::Format_ARGB32);
        // Stands in for the dark page, so that a tile without a ground of its own can be
        // recognised by this colour showing through.
        image.fill(ThemeColors::darkSurface);
        {
            QPainter painter(&image);
            // The empty flags leave out the window background, which would otherwise be painted
            // over the dark fill. The painter's scope ends before the pixels are read.
            tile.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        // Walks down from the top edge in the middle of the tile, away from the corners. With a
        // border of 3, rows 0 to 2 must have the edge colour and row 3 the ground; with a border
        // of 1, the ground starts at row 1.
        const int x = image.width() / 2;
        const QColor edge = highlighted ? ThemeColors::primary : ThemeColors::grey400;
        for (int y = 0; y < border; ++y)
            QCOMPARE(image.pixelColor(x, y).name(), edge.name());
        const QColor ground = whiteTiles ? ThemeColors::white : ThemeColors::darkSurface;
        QCOMPARE(image.pixelColor(x, border).name(), ground.name());

        // boldHighlight only chooses between bold and semi-bold for a highlighted tile. A plain
        // one stays normal even when the setting is on.
        const QFont::Weight weight = !highlighted ? QFont::Normal : boldHighlight ? QFont::Bold : QFont::DemiBold;
        QCOMPARE(tile.captionFont().weight(), weight);
    }

    // captionLines is an upper limit and not a fixed count: one word takes one line of the three
    // allowed. A pictureHeight of 0 leaves the height to the tile.
    void captionsWrapAndPictureKeepsItsHeight_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("captionLines");
        QTest::addColumn<int>("pictureHeight");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");

        const QString longLabel = QStringLiteral("Vertical / Btn. down (backward) with words enough for more than three lines");
        QTest::newRow("one word: one line") << QStringLiteral("Extreme") << 3 << 0 << 1 << false;
        QTest::newRow("long caption: three lines, cut") << longLabel << 3 << 0 << 3 << true;
        QTest::newRow("one line allowed: cut at once") << longLabel << 1 << 50 << 1 << true;
        QTest::newRow("fixed picture of 50") << QStringLiteral("Horizontal (forward)") << 3 << 50 << 2 << false;
    }

    void captionsWrapAndPictureKeepsItsHeight()
    {
        QFETCH(QString, label);
        QFETCH(int, captionLines);
        QFETCH(int, pictureHeight);
        QFETCH(int, lines);
        QFETCH(bool, cut);

        GridPickerLayout layout;
        layout.captionLines = captionLines;
        layout.pictureHeight = pictureHeight;
        GridPickerTile tile({QStringLiteral("vnplus/setup/hor_front.png"), label}, layout);
        tile.resize(144, 131);
        // Wraps the caption to a width of 120, narrower than the tile's 144.
        const QStringList shown = tile.captionLines(120);
        QCOMPARE(shown.size(), lines);
        // U+2026 is the ellipsis, which marks a caption that did not fit. last() needs at least
        // one line, and the size check before it ensures that.
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), cut);
        // A set height must be kept exactly however many lines the caption takes. Otherwise the
        // picture gets what is left, and must not shrink to 20 or less beside three lines of text.
        if (pictureHeight > 0)
            QCOMPARE(tile.pictureBox().height(), double(pictureHeight));
        else
            QVERIFY(tile.pictureBox().height() > 20);
    }

    // The highlight is an index, but the value reported is the preset itself: "t5 o" on the rates
    // highlights tile 5 and reports 333. A current or default value missing from the list, such as
    // 100 or 55, highlights none.
    void presets_data()
    {
        QTest::addColumn<QList<int>>("presets");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("highlightedAfter");
        QTest::addColumn<int>("chosen");  // -1: nothing reported

        const QList<int> rates{50, 65, 120, 165, 200, 333};
        // Deliberately unsorted, as the tiles keep the order given: 960 is on tile 2, where
        // sorting would put it on tile 1.
        const QList<int> pulses{1520, 760, 960};
        QTest::newRow("120 Hz starts on its tile") << rates << 120 << 50 << "" << 2 << -1;
        QTest::newRow("100 Hz starts on none") << rates << 100 << 50 << "" << -1 << -1;
        QTest::newRow("OK with none reports nothing") << rates << 100 << 50 << "o" << -1 << -1;
        QTest::newRow("default selects its tile, reports nothing") << rates << 200 << 50 << "d" << 0 << -1;
        QTest::newRow("default not a preset clears the selection") << rates << 200 << 55 << "d" << -1 << -1;
        QTest::newRow("OK on the current tile reports it again") << rates << 165 << 50 << "o" << 3 << 165;
        QTest::newRow("a tap then OK reports the value") << rates << 50 << 50 << "t5 o" << 5 << 333;
        QTest::newRow("pulse widths keep their order") << pulses << 960 << 1520 << "" << 2 << -1;
        QTest::newRow("pulse default is the first tile") << pulses << 1000 << 1520 << "d o" << 0 << 1520;
    }

    void presets()
    {
        QFETCH(QList<int>, presets);
        QFETCH(int, current);
        QFETCH(int, defaultValue);
        QFETCH(QString, script);
        QFETCH(int, highlightedAfter);
        QFETCH(int, chosen);

        QWidget parent;
        parent.show();
        auto *dialog = new PresetGridDialog(QStringLiteral("Rate"), presets, QStringLiteral(" Hz"), current,
                                            defaultValue, &parent);
        QSignalSpy spy(dialog, &PresetGridDialog::chosenValue);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->columns(), 3);
        for (int i = 0; i < presets.size(); ++i)
            QCOMPARE(dialog->tiles()[i]->text(), QString::number(presets[i]) + QStringLiteral(" Hz"));

        // Scripts ending in "o" close the dialog, so it may be gone by the next check. The spy
        // keeps the signals it recorded, so the report can be checked either way. A dialog still
        // open goes with its parent at the end of the test.
        const QPointer<PresetGridDialog> alive(dialog);
        play(*dialog, script);
        if (alive)
            QCOMPARE(dialog->highlighted().value_or(-1), highlightedAfter);
        QCOMPARE(spy.size(), chosen < 0 ? 0 : 1);
        if (chosen >= 0)
            QCOMPARE(spy.first().first().toInt(), chosen);
    }
};

QTEST_MAIN(TstGridPicker)
#include "tst_grid_picker.moc"
