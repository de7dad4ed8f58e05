#include "mapview/labelplacement.h"

#include <QTest>

// Where a name stands beside its object, on the sheet and on the display:
// right beside it where there is room, on one of its eight sides; else at
// the nearest distance with room, as far as the farthest allowed, with a
// leader back to the object.
class TestLabelPlacement : public QObject
{
    Q_OBJECT
private slots:
    void nearestRoomFirst_data();
    void nearestRoomFirst();
};

namespace {

// A 10 x 10 object at the origin, and a name 20 x 4, in units.
const QRectF Box(-5, -5, 10, 10);
const QSizeF Name(20, 4);

} // namespace

void TestLabelPlacement::nearestRoomFirst_data()
{
    QTest::addColumn<QList<QRectF>>("taken");
    QTest::addColumn<qreal>("farthest");
    QTest::addColumn<QString>("where"); // right, above, or none
    QTest::addColumn<qreal>("away");    // from the box to the name, in units
    QTest::addColumn<bool>("leader");

    const auto around = [](qreal units) { return QList<QRectF>{ Box.adjusted(-units, -units, units, units) }; };
    QTest::newRow("room beside it: on its right, no leader") << QList<QRectF>() << 55.0 << "right" << 0.4 << false;
    // Taken beside it on the right and a little farther right, where its
    // upper right corner would reach.
    QTest::newRow("its right side taken: above it, still on a side")
            << QList<QRectF>{ QRectF(5, -4, 60, 8), QRectF(23.5, -30, 40, 60) } << 55.0 << "above" << 0.4 << false;
    QTest::newRow("room a step and a half off: a leader") << around(1) << 55.0 << "right" << 1.5 << true;
    QTest::newRow("room only farther off") << around(10) << 55.0 << "right" << 12.0 << true;
    QTest::newRow("room only at the farthest step") << around(54) << 55.0 << "right" << 55.0 << true;
    QTest::newRow("nothing nearer than allowed") << around(6) << 5.0 << "none" << 0.0 << false;
}

void TestLabelPlacement::nearestRoomFirst()
{
    QFETCH(QList<QRectF>, taken);
    QFETCH(qreal, farthest);
    QFETCH(QString, where);
    QFETCH(qreal, away);
    QFETCH(bool, leader);
    Room room(QRectF(-500, -500, 1000, 1000));
    room.block(Box);
    for (const QRectF &rect : taken)
        room.block(rect);
    room.outlinesDone();
    const std::optional<Label> label = placeLabel(room, Box, QStringLiteral("szikla 1"), Name, farthest);
    if (where == QLatin1String("none")) {
        QVERIFY(!label);
        return;
    }
    QVERIFY(label);
    QCOMPARE(label->rect.size(), Name);
    if (where == QLatin1String("right")) {
        QCOMPARE(label->rect.left() - Box.right(), away);
        QCOMPARE(label->rect.center().y(), Box.center().y());
    } else {
        QCOMPARE(Box.top() - label->rect.bottom(), away);
        QCOMPARE(label->rect.center().x(), Box.center().x());
    }
    QCOMPARE(label->leader.has_value(), leader);
    if (leader) {
        // From the object's edge to the name's.
        QCOMPARE(label->leader->p1(), QPointF(Box.right(), Box.center().y()));
        QCOMPARE(label->leader->p2(), QPointF(label->rect.left(), Box.center().y()));
    }
}

QTEST_GUILESS_MAIN(TestLabelPlacement)
#include "tst_labelplacement.moc"
